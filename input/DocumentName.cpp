// The document name page. The snapshot is a second row copied before the dialog, so Annulla
// puts back exactly the bytes the name had.
#include "input/DocumentName.h"

#include "core/Regions.h"
#include "core/TextCodes.h"
#include "input/InputProtocol.h"
#include "model/TableIds.h"

#include <cstring>

namespace ruv {

namespace {
constexpr int32_t NameBytes = static_cast<int32_t>(sizeof(DocumentRegion::documentName));
static_assert(NameBytes == 256);
} // namespace

void InputNZet_Mask(InputDescriptor& descriptor) {
    descriptor.fill(0);
    descriptor[inputword::CaptionId] = tableid::DocumentName;
    descriptor[inputword::TitleIds] = 17512; // "Nome documento (Titolo)"
    descriptor[inputword::TitleCount] = 1;
    descriptor[inputword::RowCount] = 1;
    descriptor[inputword::RowSize] = NameBytes;
    descriptor[inputword::ItemCount] = 1;
    SetItem(descriptor, 1, {textcode::Value, 17513, 60, CellType::Text16, NameBytes, 0, 0});
}

void InputNZet_Copy(InputDescriptor& descriptor, int32_t mode) {
    std::byte* row = RowAddress(descriptor, 1);
    if (!row) {
        return;
    }
    char16_t* name = Document().documentName;
    if (mode == 1) {
        std::memcpy(row, name, NameBytes);
    } else if (mode == 2) {
        std::memcpy(name, row, NameBytes);
    }
}

void InputNZet(int32_t& confirmed) {
    InputDescriptor descriptor{};
    InputNZet_Mask(descriptor);
    confirmed = RunSimplePage(descriptor, false, InputNZet_Copy, "InputNZet");
}

} // namespace ruv
