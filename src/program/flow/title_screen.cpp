#include "flow/program.h"
#include "pictures/show_bgi.h"
#include "platform.h"
#include "screen/screen_text.h"

namespace tavlo {
namespace {

struct TitlePicture {
    const char* file;
    int16_t x;
    int16_t y;
};

constexpr TitlePicture kTitlePictures[] = {
    {"loonie.bgi", 0, 300}, {"50$c.bgi", 300, 0},      {"cent.bgi", 50, 30},
    {"dime.bgi", 400, 280}, {"quarter.bgi", 360, 350},
};

void DrawTitleWords(int16_t color, int16_t offset) {
    setcolor(color);
    penX = static_cast<int16_t>(50 + offset);
    penY = static_cast<int16_t>(120 + offset);
    PrintAt(penX, penY, "TAVLO");
    penX = static_cast<int16_t>(270 + offset);
    penY = static_cast<int16_t>(220 + offset);
    PrintAt(penX, penY, "PENKA");
}

}  // namespace

// Drawn on the empty screen that opening the graphics screen leaves.
void TitleScreen() {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 6);
    // The light red words lie under the white ones, 5 pixels up and left,
    // and show as their shadow.
    DrawTitleWords(LIGHTRED, 0);
    DrawTitleWords(WHITE, 5);
    for (const TitlePicture& picture : kTitlePictures) {
        picX = picture.x;
        picY = picture.y;
        picFile = picture.file;
        ShowBGI();
    }
    PressAnyKey();
}

}  // namespace tavlo
