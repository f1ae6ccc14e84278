// Desktop entries: the Exec= value parses back to the program's path whatever it holds.
#include "setup/Shortcuts.h"
#include "tests/setup/SetupFixture.h"

namespace ruv::test {
namespace {

// The reading a launcher makes of Exec=: the string value's escapes, then "%%" and the field
// code "%f" (kept as the argument "%f"), then the quoted argument with its four escapable
// characters.
std::vector<std::string> ParseExec(const std::string& value) {
    std::string unescaped;
    // The first pass undoes the string escapes and has to come before the quotes are read, because
    // a backslash is escaped twice. One backslash in the path is two in the quoted argument and
    // four in the file; this pass makes two of the four, and the next pass makes one.
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            unescaped += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            unescaped += value[i];
        }
    }
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    // Tells whether an argument has begun. An empty pair of quotes therefore counts as an
    // argument, while several blanks in a row add none.
    bool any = false;
    for (std::size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        // The field code is accepted only outside quotes and at the start of an argument. Anywhere
        // else a percent sign must be doubled, so a path with "%f" in it has to be written as
        // "%%f".
        if (c == '%' && !quoted && any == false && unescaped.compare(i, 2, "%f") == 0) {
            current = "%f";
            ++i;
            any = true;
        } else if (c == '%') {
            EXPECT_TRUE(i + 1 < unescaped.size() && unescaped[i + 1] == '%') << "field code";
            current += '%';
            ++i;
            any = true;
        } else if (quoted && c == '\\' && i + 1 < unescaped.size()) {
            const char next = unescaped[++i];
            EXPECT_NE(std::string("\"`$\\").find(next), std::string::npos) << "bad escape";
            current += next;
        } else if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) {
                arguments.push_back(current);
            }
            current.clear();
            any = false;
        } else {
            // Outside quotes a bare dollar sign, backquote or backslash is a failure.
            EXPECT_TRUE(quoted || std::string("\"`$\\").find(c) == std::string::npos);
            current += c;
            any = true;
        }
    }
    EXPECT_FALSE(quoted) << "unbalanced quotes";
    // The last argument has no blank after it to close it.
    if (any) {
        arguments.push_back(current);
    }
    return arguments;
}

TEST(SetupShortcuts, ExecParsesBackToThePathExactly) {
    const std::string paths[] = {
        "/opt/VelmoraSoftware/Ruv/System/ruv",
        "/tmp/a b/$HOME/\"q\"/100%/`x`/back\\slash/ruv",
        "/tmp/%f %u/ruv",
    };
    for (const std::string& path : paths) {
        // The list must hold a single argument, so a blank in the path may not split it.
        EXPECT_EQ(ParseExec(setup::ExecValue(path)), std::vector<std::string>{path}) << path;
    }
}

TEST(SetupShortcuts, TemplateTakesEachValueOnceAndNeverInsideAValue) {
    const std::string text = "Name=@NAME@\nComment=@COMMENT@ @NAME@\nExec=@EXEC@ %f\n@OTHER@";
    // The @EXEC@ that came in with the name stays as text, so inserted values are not searched
    // again. Both @NAME@ places are filled, and the unknown @OTHER@ is left alone.
    EXPECT_EQ(setup::FillEntryTemplate(text, "R@EXEC@", "c", "\"/p\""),
              "Name=R@EXEC@\nComment=c R@EXEC@\nExec=\"/p\" %f\n@OTHER@");
}

TEST(SetupShortcuts, ValuesKeepLineBreaksAsEscapes) {
    EXPECT_EQ(setup::EscapeValue("Percorso:\r\n(/a\\b)"), "Percorso:\\r\\n(/a\\\\b)");
}

TEST_F(SetupTest, EntryWithAStrangeFolderIsWrittenWhole) {
    ScratchFolder scratch;
    setup::SetField(setup::Setup().productTag, "Ruv");
    // Kept in UTF-8 and handed over in code page 1252; the entry read back is compared with the
    // UTF-8 form. The program itself is never made, and the link is written all the same.
    const std::string target = scratch.dir() + "/a b$\"%/System/ruv";
    const std::string link = scratch.path("Ruv.desktop");
    ASSERT_EQ(setup::CreateShortcut(posix::Utf8ToCp1252(target), "Analisi della trave continua",
                                    posix::Utf8ToCp1252(link)),
              0);
    const std::string content = ScratchFolder::get(link);
    // The line break in front makes sure that the key starts its line. It and "Exec=" are the 6
    // characters skipped below.
    const std::size_t at = content.find("\nExec=");
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = content.find('\n', at + 1);
    EXPECT_EQ(ParseExec(content.substr(at + 6, end - at - 6)), std::vector<std::string>{target});
    // rfind from position 0 can match only at the very start, so nothing may stand before the
    // group line.
    EXPECT_EQ(content.rfind("[Desktop Entry]\nType=Application\n", 0), 0u);
    EXPECT_NE(content.find("\nName=Ruv\n"), std::string::npos);
    // A link in a folder that does not exist fails and leaves nothing.
    EXPECT_NE(setup::CreateShortcut("/x", "d", posix::Utf8ToCp1252(scratch.path("no/Ruv.desktop"))),
              0);
}

} // namespace
} // namespace ruv::test
