// Scripted pages for tests of the input roads: each expected dialog is checked for caption,
// page and flags, then played as a user would (typing, clicks, row commands, buttons) through
// the dialogs' own rules. An unexpected dialog fails with its descriptor dumped; expected
// pages left unplayed fail when the script ends. Message boxes and the other queues of
// ScriptedDialogs answer as before, nested dialogs take the next expected page.
#pragma once

#include "core/Messages.h"
#include "frontend/pagerules/PageRules.h"
#include "tests/support/ScriptedDialogs.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace ruv::test {

// Problems of a descriptor as a dialog receives it: sizes that do not fit their types or the
// row, a row buffer that is not a live block of RowCount x RowSize bytes, unknown codes and
// text ids without a text. Empty when it is sound.
std::vector<std::string> DescriptorProblems(const InputDescriptor& descriptor);
// The non-zero words and the items of a descriptor, for failure messages.
std::string DumpDescriptor(const InputDescriptor& descriptor);

// What a cell shows of its stored value, in the page's units.
std::string ShownText(const InputDescriptor& descriptor, int32_t item, int32_t row = 1);
// How the user meets an item: a field or button that takes input, one shown but never
// editable (read-only fields, a check box shown only, a caption line), or one disabled and
// shown empty.
enum class FieldState { Editable, ReadOnly, Disabled };
FieldState StateOf(const InputDescriptor& descriptor, int32_t item);

// Every packet with its attributes, the settings block and the document name.
struct JobState {
    struct Packet {
        std::string bytes;
        int32_t attribute1 = 0;
        int32_t attribute2 = 0;
        bool operator==(const Packet&) const = default;
    };
    std::map<int32_t, Packet> packets;
    std::string settings;
    std::u16string name;
    bool operator==(const JobState&) const = default;
};
JobState TakeJobState();
// What differs, one line each (packet ids, "settings" with the first differing offset, "name").
std::string JobStateDifferences(const JobState& before, const JobState& after);

// A page or table of the given items (RowSize their sizes summed), its rows allocated and
// zero; the caller frees them (FreePageRows).
InputDescriptor TestTable(int32_t captionId, int32_t rows, const std::vector<ItemSpec>& items,
                          int32_t maskFlags = 0, int32_t titleId = 0);

// A new job for the input roads: fresh regions with the defaults of a new document, the
// default units, an empty store and every input family installed.
void FreshInputJob();
// Frees the store of the job (a test fixture's TearDown).
void EndInputJob();

// The texts of the findings a check adds to a new list, headings included, as 8-bit text.
std::vector<std::string> FindingTexts(const std::function<void(MessageList&)>& check);

// Any answer is accepted.
constexpr int32_t AnyAnswer = -100;
// Any flags are accepted.
constexpr int32_t AnyFlags = -1;

struct PageStep {
    enum class Kind { Type, Click, Check, Insert, Append, Delete, Press, Edit };
    Kind kind = Kind::Press;
    int32_t row = 1;
    int32_t item = 0;
    std::string caption; // when set, the item is the one of this caption on the open page
    int32_t last = 0;    // last row of a deletion
    bool checked = false;
    std::string text;
    int32_t button = 0;
    std::function<void(InputDescriptor&)> edit;
    // Type, Click, Check: the answer of the cell check (NotDone: the text was refused);
    // Press: 0 when the page must stay open, else the code it closes with.
    int32_t expected = AnyAnswer;
};

class ExpectedPage {
public:
    ExpectedPage(int32_t caption, int32_t page, int32_t dialogFlags, bool isMask)
        : captionId(caption), pageId(page), flags(dialogFlags), mask(isMask) {}

    // Text typed into item of row (row 1 on a parameter page).
    ExpectedPage& type(int32_t item, std::string text, int32_t row = 1);
    // Text typed into the item captioned caption (ItemCaptioned), in row.
    ExpectedPage& typeInto(std::string caption, std::string text, int32_t row = 1);
    // A radio or check-box click (a check box toggles).
    ExpectedPage& click(int32_t item);
    ExpectedPage& clickOn(std::string caption);
    ExpectedPage& check(int32_t item, bool checked);
    ExpectedPage& insert(int32_t row);
    ExpectedPage& append();
    ExpectedPage& remove(int32_t firstRow, int32_t lastRow);
    // Anything else a test needs to do on the open page.
    ExpectedPage& edit(std::function<void(InputDescriptor&)> change);
    ExpectedPage& press(int32_t button);
    // The answer the last step must give.
    ExpectedPage& answers(int32_t expected);
    // The last Press must leave the page open (a refused confirmation).
    ExpectedPage& staysOpen() { return answers(0); }

    ExpectedPage& add(PageStep step);

    int32_t captionId;
    int32_t pageId;
    int32_t flags;
    bool mask;
    std::vector<PageStep> steps;
    // Filled while playing: the descriptor as the dialog received it and the answers.
    InputDescriptor received{};
    std::vector<int32_t> played;
};

class PageScript : public ScriptedDialogs {
public:
    PageScript() = default;
    // Fails for every expected page that no dialog took.
    ~PageScript() override;

    ExpectedPage& expectParameterPage(int32_t captionId, int32_t pageId, int32_t flags);
    ExpectedPage& expectMask(int32_t captionId, int32_t pageId, int32_t flags);

    // The pages played so far, in order.
    const std::list<ExpectedPage>& playedPages() const { return done_; }
    int32_t unplayed() const { return static_cast<int32_t>(pages_.size()); }

    // When set, masks are played by it (the real mask of a test) in place of the rules, after
    // the same checks of the descriptor; it fills the page's answers and returns the result.
    std::function<int32_t(ExpectedPage& page, InputDescriptor& descriptor, int32_t flags)>
        maskPlayer;

    void ShowInputDialog(InputDescriptor& descriptor, int32_t flags, int32_t& result) override;
    void ShowMaskDialog(InputDescriptor& descriptor, int32_t flags, int32_t& result) override;

private:
    void show(bool mask, InputDescriptor& descriptor, int32_t flags, int32_t& result);
    int32_t play(ExpectedPage& page, InputDescriptor& descriptor, int32_t flags);
    std::list<ExpectedPage> pages_;
    std::list<ExpectedPage> done_;
};

} // namespace ruv::test
