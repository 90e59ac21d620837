#include "slots.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavlo::picture {

namespace {

constexpr const char* kCoinRow = "the coin row";
constexpr const char* kNoteGrid = "the note grid";
constexpr const char* kPictureSuffix = ".bgi";
constexpr const char* kTwonieSpelling = "toonie";

constexpr std::array<Slot, 11> kSlots = {{
    {"cent.bgi", kCoinRow, kCoinSlotWidth, kCoinSlotHeight},
    {"nickel.bgi", kCoinRow, kCoinSlotWidth, kCoinSlotHeight},
    {"dime.bgi", kCoinRow, kCoinSlotWidth, kCoinSlotHeight},
    {"quarter.bgi", kCoinRow, kCoinSlotWidth, kCoinSlotHeight},
    {"loonie.bgi", kNoteGrid, kNoteSlotWidth, kNoteSlotHeight},
    {"twonie.bgi", kNoteGrid, kNoteSlotWidth, kNoteSlotHeight},
    {"5$c.bgi", kNoteGrid, kNoteSlotWidth, kNoteSlotHeight},
    {"10$c.bgi", kNoteGrid, kNoteSlotWidth, kNoteSlotHeight},
    {"20$c.bgi", kNoteGrid, kNoteSlotWidth, kNoteSlotHeight},
    {"50$c.bgi", kNoteGrid, kNoteSlotWidth, kNoteSlotHeight},
    {"100$c.bgi", kNoteGrid, kNoteSlotWidth, kNoteSlotHeight},
}};

}  // namespace

std::span<const Slot> AllSlots() { return kSlots; }

const Slot* SlotFor(std::string_view fileName) {
    for (const Slot& slot : kSlots) {
        if (fileName == slot.name) return &slot;
    }
    return nullptr;
}

const Slot* SlotNamed(std::string_view name) {
    std::string fileName(name);
    if (!fileName.ends_with(kPictureSuffix)) fileName += kPictureSuffix;
    // Most Canadians spell the two-dollar coin "toonie"; its file keeps the
    // game's spelling.
    if (fileName == std::string(kTwonieSpelling) + kPictureSuffix) fileName = "twonie.bgi";
    return SlotFor(fileName);
}

std::string SlotNames() {
    std::string names;
    for (const Slot& slot : kSlots) {
        std::string name(slot.name);
        name.resize(name.size() - std::string_view(kPictureSuffix).size());
        if (!names.empty()) names += ", ";
        names += name;
        if (name == "twonie") names += std::string(" (or ") + kTwonieSpelling + ")";
    }
    return names;
}

bool FitsSlot(const Slot& slot, int width, int height) { return width <= slot.width && height <= slot.height; }

Size FitInSlot(const Slot& slot, int width, int height) {
    if (FitsSlot(slot, width, height)) return {width, height};
    const double scale = std::min(static_cast<double>(slot.width) / width, static_cast<double>(slot.height) / height);
    const int fittedWidth = std::clamp(static_cast<int>(std::lround(width * scale)), 1, slot.width);
    const int fittedHeight = std::clamp(static_cast<int>(std::lround(height * scale)), 1, slot.height);
    return {fittedWidth, fittedHeight};
}

std::string SlotText(const Slot& slot) {
    return std::to_string(slot.width) + " x " + std::to_string(slot.height) + " in " + slot.place;
}

}  // namespace tavlo::picture
