// The scripted pages: expectations, the invariant check of every descriptor received, the
// playing of each step through the dialogs' rules, and the job snapshot.
#include "tests/support/PageScript.h"

#include "core/DocumentBlock.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/Styles.h"
#include "core/Units.h"
#include "core/WideText.h"
#include "input/InputProtocol.h"
#include "input/InputTables.h"
#include "platform/posix/Cp1252.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace ruv::test {

namespace {

using namespace ruv::pagerules;

bool hasText(int32_t id) {
    return StringTableText(id) != nullptr;
}

// Zero, negative numbers and 2001 pass without a lookup. Any other unit needs a unit record,
// except 1200, 1300 and 1500, which pass without one.
bool knownUnit(int32_t unit) {
    if (unit <= 0 || unit == 2001) {
        return true;
    }
    return UnitRecordBytes(unit) != nullptr || unit == 1200 || unit == 1300 || unit == 1500;
}

// Cancel is offered whatever the flags say. OkCancel outranks the other flags: with OkCancel and
// Next both set, Ok is accepted and Next is not.
bool buttonEnabled(int32_t flags, int32_t button) {
    if (button == dialogresult::Cancel) {
        return true;
    }
    if (flags & dialogflag::OkCancel) {
        return button == dialogresult::Ok;
    }
    switch (button) {
    case dialogresult::Back:
        return (flags & dialogflag::Back) != 0;
    case dialogresult::Next:
        return (flags & dialogflag::Next) != 0;
    case dialogresult::Finish:
        return (flags & dialogflag::Finish) != 0;
    default:
        return false;
    }
}

// step is the index into the page's steps; the text counts from 1, so index 0 reads "step 1".
std::string where(const ExpectedPage& page, std::size_t step) {
    std::ostringstream out;
    out << "page " << page.captionId << "/" << page.pageId << ", step " << step + 1;
    return out.str();
}

} // namespace

// Gathers every problem instead of stopping at the first; an empty result means that no check
// failed. A count out of range is reported and then clamped before it bounds a loop, so a bad
// descriptor cannot lead the check past the title and item words.
std::vector<std::string> DescriptorProblems(const InputDescriptor& d) {
    std::vector<std::string> problems;
    const auto fail = [&problems](const std::string& text) { problems.push_back(text); };
    const int32_t titles = d[inputword::TitleCount];
    const int32_t items = d[inputword::ItemCount];
    const int32_t rows = d[inputword::RowCount];
    const int32_t rowSize = d[inputword::RowSize];
    if (!hasText(d[inputword::CaptionId])) {
        fail("caption " + std::to_string(d[inputword::CaptionId]) + " has no text");
    }
    if (titles < 0 || titles > inputword::MaxTitles) {
        fail("title count " + std::to_string(titles));
    }
    for (int32_t t = 0; t < std::clamp(titles, 0, inputword::MaxTitles); ++t) {
        if (!hasText(d[static_cast<std::size_t>(inputword::TitleIds + t)])) {
            fail("title line " + std::to_string(t + 1) + " has no text");
        }
    }
    if (items < 0 || items > inputword::MaxItems) {
        fail("item count " + std::to_string(items));
    }
    // A page without items (the printer page of the print selection) has an empty row.
    if (rows < 0 || rowSize < 0 || (rowSize == 0 && items > 0)) {
        fail("rows " + std::to_string(rows) + " of " + std::to_string(rowSize) + " bytes");
    }
    // A MaxRows of 0 sets no limit: 5 rows pass with MaxRows 0 or 5 and fail with 4.
    if (d[inputword::MaxRows] < 0 || (d[inputword::MaxRows] > 0 && rows > d[inputword::MaxRows])) {
        fail("row count above MaxRows");
    }
    const int32_t block = d[inputword::RowBuffer];
    // The address is tested first, so the size is asked only of a block that exists. The product
    // is formed in 64 bits, since two large 32-bit counts could overflow and make a small buffer
    // look sufficient.
    if (BlockAddress(block) == nullptr) {
        fail("word 64 holds no live block");
    } else if (int64_t{BlockSize(block)} < int64_t{rows} * rowSize) {
        fail("row buffer smaller than RowCount x RowSize");
    }
    int64_t offset = 0;
    for (int32_t item = 1; item <= std::clamp(items, 0, inputword::MaxItems); ++item) {
        const std::string name = "item " + std::to_string(item) + ": ";
        const int32_t type = ItemWord(d, inputword::ItemTypes, item);
        const int32_t size = ItemWord(d, inputword::ItemSizes, item);
        const int32_t control = ItemWord(d, inputword::ItemControls, item);
        // RowNumber is a known cell type, yet it is refused as the type of an item.
        if (!IsKnownCellType(type) || type == Code(CellType::RowNumber)) {
            fail(name + "type " + std::to_string(type));
        }
        // Size 0 fits every type, as an item may hold no value. Text may have any other size, but
        // Text16 needs an even one, so 7 bytes fail. The remaining types need at least the bytes
        // of their value.
        if (size < 0 || (size > 0 && !IsTextType(type) && size < CellValueBytes(type)) ||
            (type == Code(CellType::Text16) && size % 2 != 0)) {
            fail(name + "size " + std::to_string(size) + " does not fit type " +
                 std::to_string(type));
        }
        if (!IsKnownControl(control)) {
            fail(name + "control " + std::to_string(control));
        }
        if (control >= 501 && control <= 512 && (type != 23 || size != 4)) {
            fail(name + "a button is not a 4-byte boolean");
        }
        if (!knownUnit(ItemWord(d, inputword::ItemUnits, item))) {
            fail(name + "unit " + std::to_string(ItemWord(d, inputword::ItemUnits, item)));
        }
        if (!hasText(ItemWord(d, inputword::ItemCaptionIds, item))) {
            fail(name + "caption " + std::to_string(ItemWord(d, inputword::ItemCaptionIds, item)) +
                 " has no text");
        }
        if (!hasText(ItemWord(d, inputword::ItemHelpIds, item))) {
            fail(name + "help " + std::to_string(ItemWord(d, inputword::ItemHelpIds, item)) +
                 " has no text");
        }
        // A negative size, already reported above, adds nothing; subtracting it would hide a row
        // that is too short.
        offset += std::max(size, 0);
    }
    // Items of 8, 4 and 4 bytes need 16: a row of 12 is reported, while one of 20 passes, since
    // spare bytes at the end are allowed.
    if (offset > rowSize) {
        fail("items need " + std::to_string(offset) + " bytes, the row has " +
             std::to_string(rowSize));
    }
    return problems;
}

// One line for the page and one for each item, used as the context of a failure. The counts are
// clamped to 20 because the descriptor printed is often one whose counts are wrong.
std::string DumpDescriptor(const InputDescriptor& d) {
    std::ostringstream out;
    out << "caption " << d[inputword::CaptionId] << " page " << d[inputword::PageId] << " flags "
        << d[inputword::MaskFlags] << " rows " << d[inputword::RowCount] << " x "
        << d[inputword::RowSize] << " max " << d[inputword::MaxRows] << " items "
        << d[inputword::ItemCount] << " titles " << d[inputword::TitleCount] << ":";
    for (int32_t t = 0; t < std::clamp(d[inputword::TitleCount], 0, 20); ++t) {
        out << " " << d[static_cast<std::size_t>(inputword::TitleIds + t)];
    }
    out << "\n";
    for (int32_t item = 1; item <= std::clamp(d[inputword::ItemCount], 0, 20); ++item) {
        out << "  " << item << ": caption " << ItemWord(d, inputword::ItemCaptionIds, item)
            << " help " << ItemWord(d, inputword::ItemHelpIds, item) << " width "
            << ItemWord(d, inputword::ItemWidths, item) << " type "
            << ItemWord(d, inputword::ItemTypes, item) << " size "
            << ItemWord(d, inputword::ItemSizes, item) << " unit "
            << ItemWord(d, inputword::ItemUnits, item) << " control "
            << ItemWord(d, inputword::ItemControls, item) << "\n";
    }
    return out.str();
}

// The units are resolved anew on each call, so the text follows any change made to the descriptor
// since the last one.
std::string ShownText(const InputDescriptor& d, int32_t item, int32_t row) {
    return ItemText(d, ResolvePageUnits(d), row, item);
}

// Disabled is tested first and so wins over the reasons for read-only. Size 0 makes an item
// read-only whatever its control is.
FieldState StateOf(const InputDescriptor& d, int32_t item) {
    const int32_t control = ItemWord(d, inputword::ItemControls, item);
    if (IsDisabledControl(control)) {
        return FieldState::Disabled;
    }
    // A caption line takes nothing either.
    return IsReadOnlyControl(control) || control == 502 ||
                   ItemWord(d, inputword::ItemSizes, item) == 0
               ? FieldState::ReadOnly
               : FieldState::Editable;
}

// Items are numbered from 1 in the order given, and the row size is the sum of their sizes: items
// of 8 and 4 bytes make rows of 12. A titleId of 0 gives a page without title lines. MaxRows stays
// 0, which DescriptorProblems takes as no limit.
InputDescriptor TestTable(int32_t captionId, int32_t rows, const std::vector<ItemSpec>& items,
                          int32_t maskFlags, int32_t titleId) {
    InputDescriptor d{};
    d[inputword::CaptionId] = captionId;
    d[inputword::TitleIds] = titleId;
    d[inputword::TitleCount] = titleId != 0 ? 1 : 0;
    d[inputword::MaskFlags] = maskFlags;
    d[inputword::RowCount] = rows;
    int32_t k = 0;
    int32_t size = 0;
    for (const ItemSpec& item : items) {
        SetItem(d, ++k, item);
        size += item.size;
    }
    d[inputword::ItemCount] = k;
    d[inputword::RowSize] = size;
    // Comes last, once the row count and the row size are in the descriptor.
    AllocatePageRows(d, nullptr);
    return d;
}

// Puts the interface, the store and the document back to their defaults, so that a test does not
// depend on the one before it. Each region is reset before its defaults are filled in, and the old
// packets are freed before the store is set up again.
void FreshInputJob() {
    // One message file for the whole test program, as the front end keeps one per run.
    static WorkFile messages;
    // The handle outlives the call, so later jobs reuse the file. While it is still 0, each call
    // tries again and reports the failure, but goes on with the rest of the setup.
    if (messages.handle == 0 && !MakeWorkFile(messages)) {
        ADD_FAILURE() << "no message file";
    }
    ResetInterfaceRegion();
    // Set after the reset of the region, so that the reset cannot undo it.
    Interface().MessageFile = messages.handle;
    InterfaceRegionDefaults();
    UnitRecordDefaults();
    BoxPacketListFree(TheStore());
    BoxPacketListInit(TheStore());
    ResetDocumentRegion();
    DocumentBlockDefaults(Document().block);
    DocumentRegionDefaults();
    InstallInputTables();
}

// Frees the packets only; the message file stays for the next FreshInputJob.
void EndInputJob() {
    BoxPacketListFree(TheStore());
}

// The list lives only during this call: each text is converted into a string of its own before the
// list is freed, so the result stays valid. The order is that of the list.
std::vector<std::string> FindingTexts(const std::function<void(MessageList&)>& check) {
    MessageList list;
    MessageListInit(list);
    check(list);
    std::vector<std::string> texts;
    for (int32_t i = 0; i < MessageListCount(list); ++i) {
        texts.push_back(posix::Utf16ToCp1252(MessageListText(list, i)));
    }
    MessageListFree(list);
    return texts;
}

// Copies the bytes of the packets, the settings and the name, so the snapshot holds no pointer
// into the store and does not change when the job does. Take one before and one after an action
// and give both to JobStateDifferences.
JobState TakeJobState() {
    JobState snapshot;
    const BoxPacketList& store = TheStore();
    const std::byte* entries = BlockAddress(store.entries);
    // A store without an entry block gives a snapshot without packets, whatever its count says.
    for (int32_t i = 0; entries && i < store.count; ++i) {
        BoxPacket entry;
        // Copied out because the block is plain bytes; reading it through a BoxPacket pointer
        // would rest on its alignment.
        std::memcpy(&entry, entries + static_cast<std::size_t>(i) * sizeof entry, sizeof entry);
        JobState::Packet packet;
        const std::byte* data = BlockAddress(entry.data);
        // A packet without data is still entered, with empty bytes, so that emptying a packet
        // shows as "changed" and not as "deleted".
        if (data && entry.size > 0) {
            packet.bytes.assign(reinterpret_cast<const char*>(data),
                                static_cast<std::size_t>(entry.size));
        }
        packet.attribute1 = entry.attribute1;
        packet.attribute2 = entry.attribute2;
        snapshot.packets[entry.id] = std::move(packet);
    }
    const DocumentBlock block = Document().block;
    snapshot.settings.assign(reinterpret_cast<const char*>(&block), sizeof block);
    const char16_t* name = Document().documentName;
    snapshot.name.assign(name, static_cast<std::size_t>(LengthUCString(name, 128)));
    return snapshot;
}

// Two passes are needed: the first, over the old packets, finds the deleted and the changed ones,
// the second finds those only the new state has. With packets 1 and 2 before and 2 and 3 after, 1
// is deleted, 3 is added, and 2 is named only if its bytes or attributes differ. An empty result
// means no difference.
std::string JobStateDifferences(const JobState& before, const JobState& after) {
    std::ostringstream out;
    for (const auto& [id, packet] : before.packets) {
        const auto found = after.packets.find(id);
        if (found == after.packets.end()) {
            out << "packet " << id << " deleted\n";
        } else if (!(found->second == packet)) {
            out << "packet " << id << " changed\n";
        }
    }
    for (const auto& [id, packet] : after.packets) {
        if (!before.packets.contains(id)) {
            out << "packet " << id << " added\n";
        }
    }
    if (before.settings != after.settings) {
        std::size_t at = 0;
        // Only the length of before is tested, which is enough for two snapshots of TakeJobState:
        // both settings have the size of a DocumentBlock. The byte told counts from 0.
        while (at < before.settings.size() && before.settings[at] == after.settings[at]) {
            ++at;
        }
        out << "settings differ from byte " << at << "\n";
    }
    if (before.name != after.name) {
        out << "name differs\n";
    }
    return out.str();
}

// Every step goes through here. Returning the page lets a test chain its steps, and they are
// played in the order in which they were added.
ExpectedPage& ExpectedPage::add(PageStep step) {
    steps.push_back(std::move(step));
    return *this;
}

namespace {
PageStep stepOf(PageStep::Kind kind, int32_t item = 0, int32_t row = 1) {
    PageStep step;
    step.kind = kind;
    step.item = item;
    step.row = row;
    return step;
}
} // namespace

ExpectedPage& ExpectedPage::type(int32_t item, std::string text, int32_t row) {
    PageStep step = stepOf(PageStep::Kind::Type, item, row);
    step.text = std::move(text);
    return add(std::move(step));
}

// Item 0 stands in until the step is played. The caption is looked up only then, in the descriptor
// as the earlier steps left it.
ExpectedPage& ExpectedPage::typeInto(std::string caption, std::string text, int32_t row) {
    PageStep step = stepOf(PageStep::Kind::Type, 0, row);
    step.caption = std::move(caption);
    step.text = std::move(text);
    return add(std::move(step));
}

// Whether this turns a check box over or chooses a radio button is decided when the step is
// played, from the kind the item has then.
ExpectedPage& ExpectedPage::click(int32_t item) {
    return add(stepOf(PageStep::Kind::Click, item));
}

ExpectedPage& ExpectedPage::clickOn(std::string caption) {
    PageStep step = stepOf(PageStep::Kind::Click);
    step.caption = std::move(caption);
    return add(std::move(step));
}

// Asks for a given state, whereas click() on a check box asks for the opposite of the present one.
ExpectedPage& ExpectedPage::check(int32_t item, bool checked) {
    PageStep step = stepOf(PageStep::Kind::Check, item);
    step.checked = checked;
    return add(std::move(step));
}

ExpectedPage& ExpectedPage::insert(int32_t row) {
    return add(stepOf(PageStep::Kind::Insert, 0, row));
}

ExpectedPage& ExpectedPage::append() {
    return add(stepOf(PageStep::Kind::Append));
}

ExpectedPage& ExpectedPage::remove(int32_t firstRow, int32_t lastRow) {
    PageStep step = stepOf(PageStep::Kind::Delete, 0, firstRow);
    step.last = lastRow;
    return add(std::move(step));
}

// The function gets the live descriptor, past the typing and clicking rules. Its step answers 0,
// so the units are not resolved again and the descriptor is not checked again after it.
ExpectedPage& ExpectedPage::edit(std::function<void(InputDescriptor&)> change) {
    PageStep step = stepOf(PageStep::Kind::Edit);
    step.edit = std::move(change);
    return add(std::move(step));
}

ExpectedPage& ExpectedPage::press(int32_t button) {
    PageStep step = stepOf(PageStep::Kind::Press);
    step.button = button;
    return add(std::move(step));
}

// Applies to the step added last, so it must follow that step directly: type(2, "5").answers(0)
// expects 0 from the typing. On a page without steps it does nothing.
ExpectedPage& ExpectedPage::answers(int32_t expected) {
    if (!steps.empty()) {
        steps.back().expected = expected;
    }
    return *this;
}

// A shown page has been moved to done_, so what is left in pages_ was expected and never came. The
// test fails when the script is destroyed, without a closing call.
PageScript::~PageScript() {
    for (const ExpectedPage& page : pages_) {
        ADD_FAILURE() << "expected page " << page.captionId << "/" << page.pageId
                      << " was never shown";
    }
}

// Pages are matched in the order in which they are expected, parameter pages and masks in one
// queue. The reference returned stays valid after the page is shown, because splicing moves the
// list node and not the page, so a test can read received and played from it afterwards.
ExpectedPage& PageScript::expectParameterPage(int32_t captionId, int32_t pageId, int32_t flags) {
    return pages_.emplace_back(captionId, pageId, flags, false);
}

ExpectedPage& PageScript::expectMask(int32_t captionId, int32_t pageId, int32_t flags) {
    return pages_.emplace_back(captionId, pageId, flags, true);
}

void PageScript::ShowInputDialog(InputDescriptor& descriptor, int32_t flags, int32_t& result) {
    show(false, descriptor, flags, result);
}

void PageScript::ShowMaskDialog(InputDescriptor& descriptor, int32_t flags, int32_t& result) {
    show(true, descriptor, flags, result);
}

// Both kinds of dialog come here. The call is recorded, the next expected page is compared with
// it, the descriptor is checked, and the steps are played to get the result. A mismatch is
// reported without stopping, so one run can show several.
void PageScript::show(bool mask, InputDescriptor& descriptor, int32_t flags, int32_t& result) {
    // Recorded before the queue is looked at, so unexpected dialogs are in the list too.
    dialogs.push_back({mask, descriptor, flags});
    if (pages_.empty()) {
        ADD_FAILURE() << "unexpected " << (mask ? "mask " : "parameter page ")
                      << DumpDescriptor(descriptor);
        // Cancel gives the calling code a definite answer, so that it can leave the page and the
        // test can end.
        result = dialogresult::Cancel;
        return;
    }
    // Taken off the queue before playing, so that a nested dialog takes the next page.
    done_.splice(done_.end(), pages_, pages_.begin());
    // The reference holds while a nested dialog adds its own page to done_, since a list does not
    // move its elements.
    ExpectedPage& page = done_.back();
    // A copy from before the first step, because playing changes the descriptor itself.
    page.received = descriptor;
    EXPECT_EQ(page.mask, mask) << "page " << page.captionId << "/" << page.pageId;
    EXPECT_EQ(page.captionId, descriptor[inputword::CaptionId]) << DumpDescriptor(descriptor);
    EXPECT_EQ(page.pageId, descriptor[inputword::PageId]) << DumpDescriptor(descriptor);
    if (page.flags != AnyFlags) {
        EXPECT_EQ(page.flags, flags) << "page " << page.captionId << "/" << page.pageId;
    }
    for (const std::string& problem : DescriptorProblems(descriptor)) {
        ADD_FAILURE() << "page " << page.captionId << "/" << page.pageId << ": " << problem << "\n"
                      << DumpDescriptor(descriptor);
    }
    // A maskPlayer, when set, takes over the masks and the steps are then its affair; parameter
    // pages go through play() regardless.
    result =
        mask && maskPlayer ? maskPlayer(page, descriptor, flags) : play(page, descriptor, flags);
}

// Plays the steps in order until a press answers other than 0, which closes the page and is the
// result. Every step reached leaves one entry in page.played, so entry i belongs to step i even
// when the step could not be done.
int32_t PageScript::play(ExpectedPage& page, InputDescriptor& d, int32_t flags) {
    PageUnits units = ResolvePageUnits(d);
    for (std::size_t i = 0; i < page.steps.size(); ++i) {
        // A copy, so that the item number found for a caption is not written back into the script.
        PageStep step = page.steps[i];
        if (!step.caption.empty()) {
            step.item = ItemCaptioned(d, step.caption);
            if (step.item == 0) {
                ADD_FAILURE() << where(page, i) << ": no single item captioned \"" << step.caption
                              << "\"\n"
                              << DumpDescriptor(d);
                // Keeps played in step with steps. The expected answer is not compared here, as
                // the failure is already reported.
                page.played.push_back(NotDone);
                continue;
            }
        }
        int32_t answer = 0;
        switch (step.kind) {
        case PageStep::Kind::Type: {
            // In a mask the row matters as well as the item; on a parameter page the item alone
            // decides.
            const bool typable =
                page.mask ? IsCellEditable(d, step.row, step.item) : IsEditTypable(d, step.item);
            if (!typable) {
                ADD_FAILURE() << where(page, i) << ": item " << step.item << " takes no typing";
                answer = NotDone;
                break;
            }
            answer = AcceptItemText(d, units, step.row, step.item, step.text).answer;
            break;
        }
        case PageStep::Kind::Click:
            if (KindOfItem(d, step.item) == ItemKind::CheckBox) {
                // A click turns the box over, so its present value is read from row 1: 0 asks for
                // checked, anything else for unchecked. Without a cell the value stays 0, and the
                // click asks for checked.
                int32_t value = 0;
                if (const std::byte* cell = CellAddress(d, 1, step.item)) {
                    std::memcpy(&value, cell, sizeof value);
                }
                answer = ClickCheckBox(d, step.item, value == 0);
            } else {
                answer = ClickRadio(d, step.item);
            }
            break;
        case PageStep::Kind::Check:
            answer = ClickCheckBox(d, step.item, step.checked);
            break;
        case PageStep::Kind::Insert:
            // The row commands tell success in their own ways, a truth value or a count of rows;
            // all become 0 for done and NotDone for refused, so answers() can expect either.
            answer = InsertRowCommand(d, step.row) ? 0 : NotDone;
            break;
        case PageStep::Kind::Append:
            answer = AppendRow(d) ? 0 : NotDone;
            break;
        case PageStep::Kind::Delete:
            answer = DeleteRows(d, step.row, step.last) > 0 ? 0 : NotDone;
            break;
        case PageStep::Kind::Edit:
            step.edit(d);
            break;
        case PageStep::Kind::Press:
            if (!buttonEnabled(flags, step.button)) {
                // The press is still carried out after this failure, so the rest of the script
                // runs as written.
                ADD_FAILURE() << where(page, i) << ": button " << step.button << " is not offered";
            }
            answer = ConfirmPage(d, step.button, page.mask);
            break;
        }
        page.played.push_back(answer);
        if (step.expected != AnyAnswer) {
            EXPECT_EQ(step.expected, answer) << where(page, i);
        }
        if (step.kind != PageStep::Kind::Press) {
            // These steps can change the page itself, so the units used for later typing are
            // resolved anew and the descriptor must pass the same checks as when it was first
            // shown.
            if (answer == 2 || step.kind == PageStep::Kind::Insert ||
                step.kind == PageStep::Kind::Append || step.kind == PageStep::Kind::Delete) {
                units = ResolvePageUnits(d);
                for (const std::string& problem : DescriptorProblems(d)) {
                    ADD_FAILURE() << where(page, i) << ": " << problem << "\n" << DumpDescriptor(d);
                }
            }
            continue;
        }
        // A press that answers 0 leaves the page open, so a script can press, correct a field and
        // press again. If step 2 of 4 closes the page, steps 3 and 4 are not played, and that is
        // reported as a failure.
        if (answer != 0) {
            if (i + 1 < page.steps.size()) {
                ADD_FAILURE() << where(page, i) << ": the page closed before its last step";
            }
            return answer;
        }
    }
    // Reached when no press closed the page, also for a page without steps. Cancel then ends the
    // dialog for the calling code.
    ADD_FAILURE() << "page " << page.captionId << "/" << page.pageId
                  << " was left open at the end of its steps";
    return dialogresult::Cancel;
}

} // namespace ruv::test
