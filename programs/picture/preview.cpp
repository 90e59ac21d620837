#include "preview.h"

#include <vector>

#include "canvas.h"
#include "fonts/text.h"
#include "screen.h"

namespace tavlo::picture {

namespace {

constexpr int kMargin = 16;
constexpr int kTitleGap = 8;
constexpr uint32_t kBackground = 0x283040;
constexpr uint32_t kTitleColour = 0xE0E0E0;
constexpr int kCoinRowY = 280;
constexpr int kCoinStep = 95;
constexpr int kNoteStep = 310;
constexpr int kNoteRowY[] = {0, 140, 280};
constexpr uint8_t kPromptColour = 15;

// One row of pictures: where it starts, its step, and what is placed.
struct Row {
    int y;
    int step;
    std::vector<const char*> names;
};

struct Question {
    const char* title;
    std::vector<Row> rows;
    int promptX;
    const char* prompt;
    const char* hint;
    // Count cents sets the row's y once for a whole game, so a coin that
    // moves it moves the later coins too.
    bool rowKeepsY;
};

const std::vector<Question>& Questions() {
    static const std::vector<Question> questions = {
        {"count cents",
         {{kCoinRowY, kCoinStep, {"quarter.bgi", "dime.bgi", "nickel.bgi", "cent.bgi", "quarter.bgi", "dime.bgi"}}},
         220,
         "HOW MANY CENTS?",
         "PRESS SPACEBAR then ENTER to quit.",
         true},
        {"count dollars",
         {{kNoteRowY[0], kNoteStep, {"100$c.bgi", "50$c.bgi"}},
          {kNoteRowY[1], kNoteStep, {"20$c.bgi", "10$c.bgi"}},
          {kNoteRowY[2], kNoteStep, {"5$c.bgi", "loonie.bgi"}}},
         200,
         "HOW MANY DOLLARS?",
         "PRESS SPACEBAR then ENTER to quit.",
         false},
        {"dollars and cents",
         {{kNoteRowY[0], kNoteStep, {"twonie.bgi", "100$c.bgi"}},
          {kNoteRowY[1], kNoteStep, {"50$c.bgi"}},
          {kCoinRowY, kCoinStep, {"cent.bgi", "nickel.bgi", "dime.bgi", "quarter.bgi", "cent.bgi"}}},
         100,
         "HOW MANY DOLLARS AND CENTS?",
         "PRESS 0 then ENTER to quit.",
         false},
    };
    return questions;
}

// A block goes on the screen only when it starts on it and its right edge
// does not pass the last column; rows below the screen are cut off.
void PutRows(Screen& screen, const Picture& picture, int firstRow, int rows, int x, int y) {
    if (x < 0 || y < 0 || x + picture.width > screen.width()) return;
    for (int row = 0; row < rows; ++row) {
        const int screenY = y + row;
        if (screenY >= screen.height()) break;
        const int pictureRow = firstRow + row;
        for (int column = 0; column < picture.width; ++column) {
            // The strips of a tall picture cover a few rows more than it has,
            // in colour 0.
            screen.setPixel(x + column, screenY, pictureRow < picture.height ? picture.at(column, pictureRow) : 0);
        }
    }
}

// Loads the picture's palette into the screen's and draws it at (x, y); a
// picture of more than 281 rows is drawn in strips one below the other, and
// y is left below the last of them.
void Place(Screen& screen, const Picture& picture, int x, int& y) {
    const int count = std::min<int>(picture.palette.count, kPaletteSize);
    for (int entry = 0; entry < count; ++entry) {
        const int8_t value = picture.palette.colors[static_cast<size_t>(entry)];
        if (value >= 0) screen.setPaletteEntry(entry, static_cast<uint8_t>(value));
    }
    if (picture.height <= kLastSingleBlockRow + 1) {
        PutRows(screen, picture, 0, picture.height, x, y);
        return;
    }
    const int stripRows = StripLayoutFor(picture.width, picture.height).rows;
    const int top = y;
    for (int strip = 0; strip < kStripCount; ++strip) {
        PutRows(screen, picture, strip * stripRows, stripRows, x, y);
        y = top + (strip + 1) * stripRows;
    }
}

Screen DrawQuestion(const Question& question, const PictureSet& pictures) {
    Screen screen;
    screen.enterGraphicsMode();
    int y = 0;
    for (const Row& row : question.rows) {
        if (!question.rowKeepsY || &row == &question.rows.front()) y = row.y;
        int x = -row.step;
        for (const char* name : row.names) {
            x += row.step;
            Place(screen, pictures.at(name), x, y);
        }
    }
    DrawText(screen, question.promptX, 445, question.prompt, kPromptColour, kStrokeFont, 6);
    DrawText(screen, 200, 465, question.hint, kPromptColour, kStrokeFont, 4);
    return screen;
}

}  // namespace

RasterImage MakePreview(const PictureSet& pictures) {
    const int titleHeight = TextHeight(kBitmapFont, 1) + kTitleGap;
    const int count = static_cast<int>(Questions().size());
    Canvas canvas(kMargin + count * (kScreenWidth + kMargin), kMargin + titleHeight + kScreenHeight + kMargin,
                  kBackground);
    for (int index = 0; index < count; ++index) {
        const Question& question = Questions()[static_cast<size_t>(index)];
        const int left = kMargin + index * (kScreenWidth + kMargin);
        canvas.drawLabel(left, kMargin, question.title, kTitleColour);
        canvas.drawScreen(left, kMargin + titleHeight, DrawQuestion(question, pictures));
    }
    return canvas.take();
}

}  // namespace tavlo::picture
