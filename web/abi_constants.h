#pragma once

#include <cstdint>

// The numbers of the page's C ABI (c_abi.cpp) that are not the engine's own enumerators:
// the page data writer writes them into data.js, so that page.js never retypes one.
namespace ringcore::web {

// A key's focus target: a field's FieldRef value, kFocusButton plus a Button value, or
// kFocusNone. ringcore_respond_to_key packs it into the low kFocusBits bits of its answer
// (kFocusNone as kFocusMask) and the KeyAction above them.
inline constexpr std::int32_t kFocusNone = -1;
inline constexpr std::int32_t kFocusButton = 100;
inline constexpr int kFocusBits = 16;
inline constexpr std::int32_t kFocusMask = (1 << kFocusBits) - 1;

// The longest text, in UTF-16 code units, that ringcore_input takes. Every real field text
// is a number of a few dozen characters; 64 Ki units leave room for any paste a person
// means, while the engine's texts and the messages' copies of them stay far below
// the module's maximum memory (web/CMakeLists.txt).
inline constexpr std::int32_t kMaxInputUnits = 65536;

// ringcore_respond_to_focus's answer: kSelectGroup set when the texts of every field with
// selected_on_focus in data.js are to be selected, and the focused field's OwnSelection
// in the bits from kOwnSelectionShift.
inline constexpr std::int32_t kSelectGroup = 1;
inline constexpr int kOwnSelectionShift = 1;

// The most bytes of a CSV file that ringcore_batch_input takes at once: the page hands a
// file over in pieces of this size and takes the rows each piece finished, so that a file
// of any length runs in the engine's fixed memory. 16 KiB of the shortest rows ("1\n")
// make 8 Ki rows of the view's cells, a few MiB, well within the module's 32 MiB.
inline constexpr std::int32_t kBatchChunkBytes = 16384;

// ringcore_batch_column_field's answer for a column that is no field's (the advice's
// figure, a column of the file's own).
inline constexpr std::int32_t kNoField = -1;

}  // namespace ringcore::web
