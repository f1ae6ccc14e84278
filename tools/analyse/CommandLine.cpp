// The command line of ruv_analyse.
#include "tools/analyse/CommandLine.h"

#include "analysis/ResultBlocks.h"
#include "drawing/GraphicDispatch.h"
#include "model/ModelTables.h"
#include "platform/posix/CommandLineWords.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <optional>
#include <utility>

#ifndef RUV_VERSION
#error "RUV_VERSION names the program's version"
#endif

namespace ruv::tool {

namespace {

constexpr const char* Program = ToolName;

// The whole text must be one decimal number: from_chars stops at the first character it can't use,
// so the check on end refuses "12a". A leading blank or "+" is refused too, while "-5" is read. A
// number too large for int32_t comes back as an error and leaves value as it was.
bool parseInteger(std::string_view text, int32_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

namespace words = posix::commandline;
// The status is defined in two headers; the build stops if they drift apart, as scripts must see
// the same number whichever one a path returns.
static_assert(exitstatus::WrongArguments == words::RefusedStatus);

// Reads the words of the line in turn; every failure keeps the first message. An option's
// first value may be given in the same word, as "--save=FILE".
class Reader {
public:
    Reader(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}

    // A recorded message ends the reading, so the words after the first mistake are never looked
    // at.
    bool more() const { return at_ < argc_ && message_.empty(); }
    // Call only after more() has answered true, since the index isn't tested here. Dropping
    // attached_ keeps a value written in one word from being taken by an option in a later one.
    std::string_view next() {
        attached_.reset();
        return argv_[at_++];
    }
    // Takes "--name=value" apart: answers the name, keeps the value for value().
    std::string_view option(std::string_view word) {
        // Only the first "=" splits, so "--save=a=b" names the file "a=b". "--save=" attaches an
        // empty value, which value() then reports as missing.
        const std::size_t equals = word.find('=');
        if (equals == std::string_view::npos) {
            return word;
        }
        attached_ = word.substr(equals + 1);
        return word.substr(0, equals);
    }
    // False, after saying so, when the option that takes no value was given one.
    bool flag(std::string_view option) { return !attached_ || fail(words::ValueNotWanted(option)); }

    // The value of option, given in its word or as the next one, which must not be an option
    // itself, so that "--save --checks" is no save into a file named "--checks". wanted says
    // what an option of more values wants when one is missing.
    bool value(std::string_view option, std::string& out, std::string_view wanted = {}) {
        if (attached_) {
            out = *attached_;
            // Used up, so that an option of two values finds its second in the next word:
            // "--drawing=103 out" gives 103 here and "out" on the following call.
            attached_.reset();
        } else if (at_ < argc_ && !std::string_view(argv_[at_]).starts_with("--")) {
            out = argv_[at_++];
        } else {
            // Emptied so that text already in out can't pass for a value below. That one test then
            // covers a missing word, an empty word and an empty value after "=".
            out.clear();
        }
        if (out.empty()) {
            return fail(wanted.empty() ? words::MissingValue(option)
                                       : std::string(option) + " vuole " + std::string(wanted));
        }
        return true;
    }

    bool integer(std::string_view option, int32_t& out, std::string_view wanted = {}) {
        std::string text;
        if (!value(option, text, wanted)) {
            return false;
        }
        // A negative number is a value here, not an option.
        if (!parseInteger(text, out)) {
            return fail(std::string(option) + " vuole un numero intero: " + text);
        }
        return true;
    }

    // A single-valued option given once only: a second one would silently win.
    bool once(std::string_view option, bool given) {
        return !given || fail("opzione data più volte: " + std::string(option));
    }

    // Answers false in every case, so callers can return it directly as their own failure. The
    // text must not be empty: more() and ParseCommandLine recognise a failure only by the message
    // being there.
    bool fail(std::string text) {
        if (message_.empty()) {
            message_ = std::move(text);
        }
        return false;
    }
    const std::string& message() const { return message_; }

private:
    int argc_;
    const char* const* argv_;
    // Starts past argv[0], the program's own name; with an argc of 0 or 1 there is simply nothing
    // to read.
    int at_ = 1;
    // The value after "=" in the current word, until value() takes it. If it is still there when
    // flag() looks, the option was given a value it doesn't want.
    std::optional<std::string_view> attached_;
    std::string message_;
};

// A number of span, station or combination: 1 or more, and a station at most 81.
bool inRange(Reader& reader, std::string_view option, std::string_view what, int32_t value,
             int32_t last) {
    // A last of 0 means no upper limit is known. With a last of 81, 81 passes and 82 is answered
    // with the interval 1-81.
    if (value >= 1 && (last == 0 || value <= last)) {
        return true;
    }
    const std::string number =
        std::string(option) + ": " + std::string(what) + " " + std::to_string(value);
    return reader.fail(number + (last == 0 ? " non ammessa: si conta da 1"
                                           : " fuori dall'intervallo 1-" + std::to_string(last)));
}

// Reads two values, the kind and then the file, and adds the request only when both are there and
// the kind is one that is drawn. Unlike the other options with values it may be repeated: each use
// adds a request, kept in the order of the line.
void readDrawing(Reader& reader, std::string_view option, Options& options) {
    DrawingRequest drawing;
    drawing.text = option == "--export";
    constexpr std::string_view wanted = "un tipo grafico e un nome di file";
    if (!reader.integer(option, drawing.kind, wanted) ||
        !reader.value(option, drawing.file, wanted)) {
        return;
    }
    if (!IsDrawnGraphicKind(drawing.kind)) {
        reader.fail(std::string(option) +
                    ": tipo grafico senza disegno: " + std::to_string(drawing.kind));
        return;
    }
    options.drawings.push_back(drawing);
}

// An empty string stands for "not given", which holds because value() never accepts an empty one.
void readFile(Reader& reader, std::string_view option, std::string& file) {
    if (reader.once(option, !file.empty())) {
        reader.value(option, file);
    }
}

// Here 0 stands for "not given", which holds because inRange refuses 0. The number is read into a
// local and stored only once it has passed, so a refused one leaves the option unset. After
// "--span 2", a "--span 3" fails in once() before its value is read.
void readNumber(Reader& reader, std::string_view option, std::string_view what, int32_t last,
                int32_t& number) {
    int32_t value = 0;
    if (reader.once(option, number != 0) && reader.integer(option, value) &&
        inRange(reader, option, what, value, last)) {
        number = value;
    }
}

} // namespace

// Goes through the words once, filling the options, and decides the request only at the end. The
// request starts as Wrong and stays so on every path that sets a message, so a caller can rely on
// it alone.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    Options& options = line.options;
    Reader reader(argc, argv);
    bool help = false, version = false, optionsEnd = false;
    while (reader.more()) {
        const std::string_view word = reader.next();
        // The empty word is tested before word[0] is read. A lone "-" is not a document: it goes
        // on to the options and is refused as unknown. After "--" even "-x.ruv" is taken as the
        // document, and so is a second "--".
        if (optionsEnd || word.empty() || word[0] != '-') {
            if (word.empty()) {
                reader.fail("nome di documento vuoto");
            } else if (!options.path.empty()) {
                reader.fail(words::ExtraArgument(word));
            } else {
                options.path = word;
            }
            continue;
        }
        if (word == "--") {
            optionsEnd = true;
            continue;
        }
        const std::string_view name = reader.option(word);
        if (name == "--help" || name == "-h") {
            // When flag() fails the false stored here doesn't matter, because its message decides
            // the outcome.
            help = reader.flag(name);
        } else if (name == "--version") {
            version = reader.flag(name);
        } else if (name == "--checks") {
            options.sectionChecks = reader.flag(name);
        } else if (name == "--design") {
            options.design = reader.flag(name);
        } else if (name == "--save") {
            readFile(reader, name, options.save);
        } else if (name == "--report") {
            readFile(reader, name, options.report);
        } else if (name == "--data-report") {
            readFile(reader, name, options.dataReport);
        } else if (name == "--units") {
            readFile(reader, name, options.units);
        } else if (name == "--drawing" || name == "--export") {
            readDrawing(reader, name, options);
        } else if (name == "--span") {
            // No upper limit yet: how many spans the beam has is known only from the document, and
            // CheckAgainstJob compares the two later.
            readNumber(reader, name, "campata", 0, options.span);
        } else if (name == "--station") {
            readNumber(reader, name, "sezione", StationCount, options.station);
        } else if (name == "--combination") {
            // This is only the general limit; the number of combinations the job really has is
            // tested in CheckAgainstJob.
            readNumber(reader, name, "combinazione", result::MaxCombinations, options.combination);
        } else {
            reader.fail(words::UnknownOption(name));
        }
    }
    // The order sets the precedence. A mistake wins over --help, so "--help --foo" is refused;
    // --help wins over --version; and both are served without a document.
    if (!reader.message().empty()) {
        line.message = reader.message();
    } else if (help || version) {
        line.request = help ? Request::Help : Request::Version;
    } else if (options.path.empty()) {
        line.message = "manca il documento da calcolare";
    } else {
        line.request = Request::Run;
    }
    return line;
}

// Tests only the upper bounds, as the parser has already refused anything below 1. An option not
// given is 0 and passes. With 3 spans, "--span 4" gives the message; if the combination is wrong
// too, only the span is reported. The station needs no test here, its range being the same for
// every job.
std::string CheckAgainstJob(const Options& options, int32_t spans, int32_t combinations) {
    if (options.span > spans) {
        return "--span: campata " + std::to_string(options.span) + " inesistente: la trave ne ha " +
               std::to_string(spans);
    }
    if (options.combination > combinations) {
        return "--combination: combinazione " + std::to_string(options.combination) +
               " inesistente: il calcolo ne ha " + std::to_string(combinations);
    }
    return {};
}

// The defaults, the limit of 81, the graphic kinds and the exit statuses are written out here as
// plain text, so a change to the constants or to the parser has to be repeated by hand.
std::string UsageText() {
    return "Uso: ruv_analyse [OPZIONI] DOCUMENTO\n"
           "Calcola la trave continua del documento (.ruv) e scrive i risultati in JSON sullo\n"
           "standard output; i messaggi vanno sullo standard error. I campi del JSON e le loro\n"
           "unità sono descritti in tools/analyse/JSON.md.\n"
           "\n"
           "  --design               progetta le armature con le opzioni del documento\n"
           "  --checks               esegue le verifiche delle sezioni\n"
           "  --save FILE            salva il documento dopo il calcolo\n"
           "  --drawing TIPO FILE    scrive il file di disegno del tipo grafico TIPO\n"
           "  --export TIPO FILE     scrive il file intermedio del tipo grafico TIPO\n"
           "  --span N               campata della sezione disegnata (1)\n"
           "  --station K            sezione disegnata della campata, da 1 a 81 (41)\n"
           "  --combination N        combinazione dei diagrammi per combinazione (1)\n"
           "  --report FILE          scrive intestazione e tabulato dei risultati (con --checks\n"
           "                         anche le verifiche)\n"
           "  --data-report FILE     scrive intestazione e tabulato dei dati\n"
           "  --units FILE.UdM       carica prima un file di unità di misura, come \"Carica "
           "Unità\"\n"
           "  -h, --help             mostra questo aiuto e termina\n"
           "  --version              mostra la versione e termina\n"
           "  --                     ciò che segue è il documento, anche se comincia con \"-\"\n"
           "\n"
           "Tipi grafici (TIPO):\n"
           "  103                    sezione armata (alla campata --span, sezione --station)\n"
           "  116                    struttura\n"
           "  120, 121, 123          inviluppi di deformata, taglio e momento\n"
           "  200200, 200300, 200500 deformata, taglio e momento della combinazione\n"
           "                         --combination\n"
           "  200                    disegno della trave; 201-203 le sue tavole, 204-299 le\n"
           "                         tavole che continuano un riquadro\n"
           "\n"
           "Stato di uscita:\n"
           "  0  calcolo eseguito; con --checks o --design la trave è verificata\n"
           "  1  documento rifiutato, calcolo non riuscito o file non scritto\n"
           "  2  riga di comando errata\n"
           "  3  calcolo eseguito, ma le verifiche delle sezioni o il progetto delle armature\n"
           "     non sono soddisfatti (il JSON è scritto lo stesso)\n";
}

std::string VersionText() {
    // RUV_VERSION must be defined as a quoted string, because it is joined to the literals on
    // either side of it at compile time.
    return std::string(Program) + " (Ruv versione " RUV_VERSION "), formato JSON " +
           std::to_string(JsonFormat) + "\n";
}

int RefuseCommandLine(std::string_view why) {
    return words::Refuse(Program, why);
}

namespace {
// Atomic, so that one thread can set it while another is in SayError. Nothing sets it back to
// false.
std::atomic<bool> silenced{false};
} // namespace

void SilenceErrors() {
    silenced = true;
}

void SayError(std::string_view text) {
    if (silenced) {
        return;
    }
    // The length is passed along because a string_view need not end with a null character; "%.*s"
    // wants it as an int.
    std::fprintf(stderr, "%s: %.*s\n", Program, static_cast<int>(text.size()), text.data());
}

} // namespace ruv::tool
