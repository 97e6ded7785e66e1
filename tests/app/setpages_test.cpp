// The settings dialog's pages of the display modes 进度条, 提示窗 and GIF, each made on the
// real main window and driven the way the dialog drives it: what a page loads, which of
// its handlers the loading runs, what it saves and in which order, and what its previews
// do to the window and the bars, read from the window and from the screen.
#include "../widgets/dialogtesting.h"
#include "appfixture.h"
#include "colorfield.h"
#include "colors.h"
#include "filefield.h"
#include "fillobject.h"
#include "fontcolordialog.h"
#include "gifpage.h"
#include "progressfillbar.h"
#include "progressmode.h"
#include "progresspage.h"
#include "promptpage.h"
#include "spinfield.h"
#include "tfrm_setsys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <vector>

namespace {

// Formats a rectangle as "x,y wxh", so QRect(0, 984, 1280, 40) gives "0,984 1280x40". Comparing
// these strings makes a failed EXPECT_EQ print both rectangles readably.
std::string rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

// The "key=value" lines of a section, in the order the file holds them.
QStringList linesOf(const QString& path, const QString& section) {
    // Reads the whole file and splits it on '\n'. The trim then removes the '\r' of the CRLF lines
    // that writeIni and clearIni write, along with any outer spaces.
    QFile file(path);
    // A file that cannot be opened gives an empty list, so a comparison with the expected lines
    // fails instead of stopping the test.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    bool inside = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Each heading turns collection on or off. The name is compared without case, so
        // "[progress]" matches section "Progress". A later heading of the same name turns
        // collection on again, and its lines are added to the list.
        if (line.startsWith(QLatin1Char('['))) {
            inside = line.compare(QStringLiteral("[%1]").arg(section), Qt::CaseInsensitive) == 0;
        } else if (inside && !line.isEmpty()) {
            lines << line;
        }
    }
    return lines;
}

// Returns the raw bytes, CRLF included, so tests can check exact prefixes and whole sections.
// Returns an empty array when the file cannot be read.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The user's choice of a list item: the lists preview only what is picked, never what is
// loaded.
void choose(QComboBox* box, int index) {
    // setCurrentIndex does not emit activated, which Qt emits only for a user's choice. The signal
    // is emitted by hand so the page's preview handlers run as if the user had picked the item.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Sets the value and then emits valueChanged with it, so the handlers connected to that signal run
// as they would after a pick in the field.
void pick(ColorField* field, qint32 value) {
    field->setValue(value);
    emit field->valueChanged(value);
}

// grabWindow with window id 0 grabs that part of the whole desktop. Converting to RGB32 lets
// pixels be compared directly with qRgb values.
QImage screenAt(const QRect& r) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// One expected point of the screen, in global coordinates, with the colour it should show.
struct Spot {
    QPoint at; // on the screen
    QRgb colour;
};

// Waits until the screen shows every spot's colour; reports those it does not.
bool screenShows(const std::vector<Spot>& spots) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QImage seen;
    // The lambda grabs the whole primary screen again on each call, so every check sees a fresh
    // picture. 'seen' keeps the last grab for the reports below.
    const bool all = Eventually([&] {
        seen = screenAt(screen);
        for (const Spot& s : spots)
            if (seen.pixel(s.at) != s.colour) return false;
        return true;
    });
    // After the wait, every spot is checked again against the last grab. Each mismatch prints both
    // colours as names such as "#ff0000", followed by the spot's coordinates.
    for (const Spot& s : spots)
        EXPECT_EQ(QColor(seen.pixel(s.at)).name().toStdString(),
                  QColor(s.colour).name().toStdString())
            << s.at.x() << "," << s.at.y();
    return all;
}

// Each test drives a page the way Tfrm_setsys does, against the real main window that the fixture
// starts.
class SettingsPagesTest : public AppFixture {
protected:
    void startIn(int mode, const QByteArray& text) {
        // The old window is destroyed before js.ini is rewritten, so each case in a loop starts a
        // fresh window that reads only the new file. Mode 1 opens 进度条 and mode 2 opens 提示窗.
        frm.reset();
        writeIni(QByteArray("[SYSTEM]\r\nStartMode=") + QByteArray::number(mode) + "\r\n" + text);
        start();
    }
    // The js.ini that the fixture writes in its temporary directory and that the window reads.
    QString iniPath() { return dir.filePath(QStringLiteral("js.ini")); }
    // The file with nothing of the page's section, so that a save shows its order.
    void clearIni(int mode) {
        writeIni(QByteArray("[SYSTEM]\r\nStartMode=") + QByteArray::number(mode) + "\r\n");
    }
    ProgressMode& progress() { return mode<ProgressMode>(); }
    // The main bar of the running progress mode, whose state the previews change.
    ProgressFillBar* bar() { return progress().ProgressFill; }

    // The progress page as the dialog makes and loads it: the page, then the dialog's own
    // 显示总进度, then the end of the loading.
    std::unique_ptr<ProgressPage> openProgressPage() {
        // No parent widget is given, so the page is a free widget owned by the returned pointer.
        auto page = std::make_unique<ProgressPage>(*frm, nullptr);
        page->Load();
        // 显示总进度 belongs to the dialog, not to the page. It is read here from [System] Total, false
        // when missing, before Loaded runs, as the dialog does.
        page->cb_total->setChecked(frm->Settings().ReadBool("System", "Total", false));
        page->Loaded();
        return page;
    }
};

// ---- 进度条 ----

TEST_F(SettingsPagesTest, ProgressPageShowsTheFileAndSavesInItsOrder) {
    // Several values lie outside the controls' ranges: OptionText 7, Grident_ColorCnt 150 and
    // Height 1. The page's clipping then shows in the controls and again in the save.
    startIn(1, ini({"[Progress]", "OptionText=7", "Style=2", "Bitmap=pic.bmp", "BitmapTile=3",
                    "Grident_ColorCnt=150", "Grident_Color=-16777201", // the system's button face
                    "Grident_EndColor=536870911",                      // no colour
                    "Total_Color=255", "Grident_Style=9", "Align=1", "Caption=讲台",
                    "Caption_FName=DejaVu Sans", "Caption_FSize=11", "Caption_FColor=65280",
                    "Color=16711680", "Height=1", "Full=0", "Recycle=1"}));
    auto page = openProgressPage();
    EXPECT_EQ(page->objectName(), "TabSheet2");
    EXPECT_EQ(page->PageControl2->tabPosition(), QTabWidget::West);
    EXPECT_EQ(page->PageControl2->currentWidget(), page->TabSheet5);
    EXPECT_EQ(page->PageControl2->tabText(0), "系统");
    EXPECT_EQ(page->PageControl2->tabText(1), "效果");
    // With no item for 7, the list shows nothing and has index -1, which the save writes back as
    // OptionText=-1.
    EXPECT_EQ(page->CB_OptionText->currentIndex(), -1); // 7 is no item
    EXPECT_EQ(page->CB_OptionText->currentText(), "");
    EXPECT_EQ(page->cb_style->currentText(), "BrushBitmap/画刷位图");
    EXPECT_EQ(page->FileEdit_Bitmap->value(), "pic.bmp");
    EXPECT_EQ(page->cb_bitmap_tile->currentText(), "tmTile/平铺");
    // 150 is clipped to the spin's 100, and the save below writes 100.
    EXPECT_EQ(page->SpinEdit_ColorCnt->value(), 100); // limited to 0..100
    EXPECT_EQ(page->ColorEdit->value(), -16777201);
    EXPECT_EQ(page->ColorEdit_End->value(), 536870911);
    EXPECT_EQ(page->cb_grident->currentText(), "gstVertical");
    EXPECT_EQ(page->CB_Align->currentText(), "Bottom/底部");
    EXPECT_EQ(page->edt_caption->text(), "讲台");
    // Height 1 is raised to the minimum 2 and saved as Height=2.
    EXPECT_EQ(page->SpinEdit_Height->value(), 2); // limited to 2..40
    EXPECT_FALSE(page->CheckBox_full->isChecked());
    EXPECT_TRUE(page->CheckBox_Recycle->isChecked());

    clearIni(1);
    page->Save();
    // Caption_FSize is saved before Caption_FName, which is not the order the file held them in.
    // The comparison pins the save's own order.
    const QStringList expected = {"OptionText=-1",
                                  "Style=2",
                                  "Bitmap=pic.bmp",
                                  "BitmapTile=3",
                                  "Grident_ColorCnt=100",
                                  "Grident_Color=-16777201",
                                  "Grident_EndColor=536870911",
                                  "Total_Color=255",
                                  "Grident_Style=9",
                                  "Align=1",
                                  "Caption=讲台",
                                  "Caption_FSize=11",
                                  "Caption_FName=DejaVu Sans",
                                  "Caption_FColor=65280",
                                  "Color=16711680",
                                  "Height=2",
                                  "Full=0",
                                  "Recycle=1"};
    // Comparing the whole list also proves that the save writes no keys beyond these eighteen.
    EXPECT_EQ(linesOf(iniPath(), "Progress"), expected);
    EXPECT_TRUE(bytesOf(iniPath()).startsWith("[SYSTEM]\r\nStartMode=1\r\n"));
}

// Loading sets the controls by program: the check box, the spin and the text fields run
// their previews when the file's value differs from the control's first one (20, 20,
// empty, unchecked); the lists, the colours and the bitmap name run none.
TEST_F(SettingsPagesTest, ProgressPageLoadingRunsOnlyThePreviewsOfChangedValues) {
    // A 6×4 bitmap of one colour. Its path goes into [Progress] Bitmap, so the running window
    // loads it at start.
    const QString good = dir.filePath(QStringLiteral("fill.bmp"));
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(picture.save(good, "BMP"));
    QImage mark(3, 3, QImage::Format_RGB32);
    mark.fill(qRgb(200, 0, 0));
    // A geometry unlike any the loading would set, so only a preview that changes the window moves
    // it.
    const QRect moved(100, 100, 300, 30);
    struct Case {
        const char* name;
        QByteArray progress;
        int colorCount;
        QString caption;
        QRect window;
    };
    const Case cases[] = {
        {"the first values: nothing previews",
         ini({"Height=20", "Grident_ColorCnt=20", "Full=0", "OptionText=0", "Style=0",
              "Grident_Style=3", "Color=255", "Grident_EndColor=65280"}),
         77, "标记", moved},
        {"Full differs: the window takes the whole width", ini({"Full=1", "Align=0"}), 77, "标记",
         QRect(100, 100, 1280, 30)},
        {"height, colours and caption differ",
         ini({"Height=10", "Grident_ColorCnt=5", "Caption=讲台", "Full=0", "Align=1"}), 5, "讲台",
         QRect(0, 1014, 1280, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bitmap line is written first, and each case's keys follow it in the same [Progress]
        // section.
        startIn(1, "[Progress]\r\nBitmap=" + good.toUtf8() + "\r\n" + c.progress);
        // What the loading may change, set apart from every stored value.
        bar()->setCaption(QStringLiteral("标记"));
        bar()->setGradientColorCount(77);
        bar()->setTextOption(TextOption::toNoText);
        bar()->setFillStyle(FillStyle::sfBrush);
        bar()->setGradientStyle(GradientStyle::gstElliptic);
        bar()->setColor(Qt::white);
        bar()->setGradientEndColor(Qt::black);
        bar()->setBitmap(mark);
        frm->setGeometry(moved);
        // Only Load is called, not Loaded, so the cases measure the handlers that the setting of
        // the controls runs by itself.
        ProgressPage page(*frm, nullptr);
        page.Load();
        // Case two keeps 77 because its missing Grident_ColorCnt leaves the spin at its first
        // value of 20. Case three stores 5, and the preview sets 5.
        EXPECT_EQ(bar()->gradient().colorCount(), c.colorCount);
        EXPECT_EQ(bar()->caption(), c.caption);
        // Case three: Align=1 puts the bar on the bottom edge, at y 1014 = 1024 − 10, with Height
        // 10 across the full 1280 width. Case two only widens the moved window to 1280 and keeps
        // its place and height.
        EXPECT_EQ(rectText(frm->geometry()), rectText(c.window));
        EXPECT_EQ(bar()->textOption(), TextOption::toNoText);
        EXPECT_EQ(bar()->fillStyle(), FillStyle::sfBrush);
        EXPECT_EQ(bar()->gradient().style(), GradientStyle::gstElliptic);
        EXPECT_EQ(bar()->color(), QColor(Qt::white));
        EXPECT_EQ(QColor(bar()->gradient().endColor()), QColor(Qt::black));
        // The red mark stays even though the file names a good bitmap, because filling the bitmap
        // field runs no preview. The window's own picture came from its start.
        EXPECT_EQ(bar()->fillObject().bitmap, mark); // the window has loaded the file itself
        EXPECT_EQ(page.FileEdit_Bitmap->value(), good);
    }
}

// The preview lays the bars out along the whole screen side, the plan row as eight equal
// bars, whatever the running layout was.
TEST_F(SettingsPagesTest, PreviewBarLayoutOnTheWindowAndTheScreen) {
    // Color1..Color8 are stored as 0x00BBGGRR, so Color1=255 shows as red and Color3=16711680
    // (0xFF0000) as blue.
    const QRgb stageColours[8] = {qRgb(255, 0, 0),     qRgb(0, 255, 0),   qRgb(0, 0, 255),
                                  qRgb(255, 255, 0),   qRgb(255, 0, 255), qRgb(0, 255, 255),
                                  qRgb(128, 128, 128), qRgb(128, 0, 0)};
    // Color=8388608 is 0x800000, whose blue byte 0x80 makes qRgb(0, 0, 128).
    const QRgb mainColour = qRgb(0, 0, 128);
    // The main bar's colour and the eight stage colours. These lines follow the Align line, so
    // OptionText and Color land in [Progress].
    const QByteArray look =
        ini({"OptionText=1", "Color=8388608", "[Group]", "Color1=255", "Color2=65280",
             "Color3=16711680", "Color4=65535", "Color5=16711935", "Color6=16776960",
             "Color7=8421504", "Color8=128"});
    struct Case {
        const char* name;
        const char* total;                       // [System] Total
        const char* placement;                   // [Progress] Align
        std::function<void(ProgressPage&)> edit; // what the user does in the page
        QRect window, mainBar;
        bool stageBars;
        std::vector<QRect> bars; // on the screen
    };
    // A plan row of eight bars, 1280 / 8 = 160 wide and 20 high, at y 984. This is the upper half
    // of the 40-pixel window, and the main bar takes the half below it.
    std::vector<QRect> bottomRow, none;
    for (int i = 0; i < 8; ++i)
        bottomRow.push_back(QRect(160 * i, 984, 160, 20));
    const Case cases[] = {
        {"bottom, 20, plan row: 40 pixels high on the bottom edge", "1", "1", nullptr,
         QRect(0, 984, 1280, 40), QRect(0, 20, 1280, 20), true, bottomRow},
        {"right, 20, no plan row: 20 pixels wide, the whole height", "0", "3", nullptr,
         QRect(1260, 0, 20, 1024), QRect(0, 0, 20, 1024), false, none},
        {"from the left with the plan row to the top without it", "1", "2",
         [](ProgressPage& page) {
             // Clicking unchecks the 显示总进度 that Total=1 set, and Align 0 then moves the bar to the
             // top. Both previews run, in that order.
             page.cb_total->click();
             choose(page.CB_Align, 0);
         },
         QRect(0, 0, 1280, 20), QRect(0, 0, 1280, 20), false, none},
        {"a thicker bar picked in the spin field", "0", "0",
         [](ProgressPage& page) { page.SpinEdit_Height->setValue(33); }, QRect(0, 0, 1280, 33),
         QRect(0, 0, 1280, 33), false, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Total goes into [SYSTEM] because it follows the StartMode line. Height and Align are in
        // [Progress].
        startIn(1, QByteArray("Total=") + c.total +
                       "\r\n[Progress]\r\nHeight=20\r\nAlign=" + c.placement + "\r\n" + look);
        auto page = openProgressPage();
        if (c.edit) c.edit(*page);
        EXPECT_EQ(rectText(frm->geometry()), rectText(c.window));
        EXPECT_EQ(rectText(bar()->geometry()), rectText(c.mainBar));
        // A window taller than it is wide fills from the bottom up. In the right-edge case, for
        // example, 20×1024 gives mdVerticalReverse.
        EXPECT_EQ(bar()->direction(), c.window.width() < c.window.height()
                                          ? FillDirection::mdVerticalReverse
                                          : FillDirection::mdHorizontal);
        for (int i = 0; i < 8; ++i) {
            ProgressFillBar* f = progress().StageBars[i];
            EXPECT_EQ(f->isVisible(), c.stageBars) << i;
            if (c.stageBars) {
                // Stage bars are children of the window, so mapToGlobal gives their place on the
                // screen for comparing with bottomRow.
                EXPECT_EQ(rectText(QRect(f->mapToGlobal(QPoint(0, 0)), f->size())),
                          rectText(c.bars[i]))
                    << "F" << i + 1;
            }
        }
        // On the screen: the main bar over its whole length, and each stage bar's colour.
        const QRect main(bar()->mapToGlobal(QPoint(0, 0)), bar()->size());
        // Both ends and the middle of the main bar, so a bar drawn only in part fails.
        std::vector<Spot> spots = {{main.topLeft(), mainColour},
                                   {main.bottomRight(), mainColour},
                                   {main.center(), mainColour}};
        if (c.stageBars)
            for (int i = 0; i < 8; ++i) {
                // Each stage bar is sampled one pixel inside its corners, away from the edges it
                // shares with its neighbours.
                spots.push_back({c.bars[i].topLeft() + QPoint(1, 1), stageColours[i]});
                spots.push_back({c.bars[i].bottomRight() - QPoint(1, 1), stageColours[i]});
            }
        EXPECT_TRUE(screenShows(spots));
    }
}

// Each case clicks the check box twice: the first click checks it, the second unchecks it.
TEST_F(SettingsPagesTest, FullWidthClickSetsOnlyTheWindowsLength) {
    struct Case {
        const char* align;
        QSize checked, unchecked;
    };
    // Checked gives the whole screen side, 1280 wide or 1024 high. Unchecked gives half, 640 or
    // 512. The bar's thickness of 20 is unchanged.
    const Case cases[] = {
        {"0", QSize(1280, 20), QSize(640, 20)}, // top: the width
        {"1", QSize(1280, 20), QSize(640, 20)},
        {"2", QSize(20, 1024), QSize(20, 512)}, // left: the height
        {"3", QSize(20, 1024), QSize(20, 512)},
        {"9", QSize(), QSize()}, // no placement: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        startIn(1, QByteArray("[Progress]\r\nFull=0\r\nAlign=") + c.align + "\r\n");
        auto page = openProgressPage();
        const QRect before = frm->geometry();
        page->CheckBox_full->click();
        // The window never moves; only its length along the edge changes.
        EXPECT_EQ(frm->pos(), before.topLeft());
        EXPECT_EQ(frm->size(), c.checked.isValid() ? c.checked : before.size());
        page->CheckBox_full->click();
        EXPECT_EQ(frm->pos(), before.topLeft());
        EXPECT_EQ(frm->size(), c.unchecked.isValid() ? c.unchecked : before.size());
    }
}

TEST_F(SettingsPagesTest, ProgressPagePreviewsOnTheMainBar) {
    // The cases run in order on one page, and each starts from the state that the earlier cases
    // left.
    startIn(1, ini({"[Progress]", "OptionText=2", "Style=1", "Caption=讲台"}));
    auto page = openProgressPage();
    struct Case {
        const char* what;
        std::function<void()> edit;
        std::function<bool()> shows;
    };
    const Case cases[] = {
        {"caption typed", [&] { page->edt_caption->setText(QStringLiteral("主题")); },
         [&] { return bar()->caption() == "主题"; }},
        {"text: caption", [&] { choose(page->CB_OptionText, 0); },
         [&] { return bar()->textOption() == TextOption::toCaption && bar()->text() == "主题"; }},
        {"text: none", [&] { choose(page->CB_OptionText, 1); },
         [&] { return bar()->textOption() == TextOption::toNoText; }},
        {"text: percentage", [&] { choose(page->CB_OptionText, 2); },
         [&] { return bar()->textOption() == TextOption::toPercent; }},
        {"text: the stage name's stand-in, the option kept",
         [&] { choose(page->CB_OptionText, 3); },
         [&] {
             // The caption changes while the text option stays toPercent from the case before.
             return bar()->caption() == "阶段名称" && bar()->textOption() == TextOption::toPercent;
         }},
        {"style: bitmap", [&] { choose(page->cb_style, 0); },
         [&] { return bar()->fillStyle() == FillStyle::sfBitmap; }},
        {"style: brush bitmap", [&] { choose(page->cb_style, 2); },
         [&] { return bar()->fillStyle() == FillStyle::sfBrushBitmap; }},
        {"style: gradient", [&] { choose(page->cb_style, 1); },
         [&] { return bar()->fillStyle() == FillStyle::sfGradient; }},
        {"tile: centred", [&] { choose(page->cb_bitmap_tile, 1); },
         [&] { return bar()->tileMode() == TileMode::tmCenter; }},
        {"tile: tiled", [&] { choose(page->cb_bitmap_tile, 3); },
         [&] { return bar()->tileMode() == TileMode::tmTile; }},
        {"tile: none", [&] { choose(page->cb_bitmap_tile, 0); },
         [&] { return bar()->tileMode() == TileMode::tmNone; }},
        // The alphabetical list names the style: its index is not the style's number.
        {"gradient: the first item", [&] { choose(page->cb_grident, 0); },
         [&] { return bar()->gradient().style() == GradientStyle::gstBottomLeft; }},
        {"gradient: gstHorizontal", [&] { choose(page->cb_grident, 3); },
         [&] { return bar()->gradient().style() == GradientStyle::gstHorizontal; }},
        {"gradient: gstVertical", [&] { choose(page->cb_grident, 9); },
         [&] { return bar()->gradient().style() == GradientStyle::gstVertical; }},
        {"colour steps", [&] { page->SpinEdit_ColorCnt->setValue(7); },
         [&] { return bar()->gradient().colorCount() == 7; }},
        {"end colour", [&] { pick(page->ColorEdit_End, 65280); },
         [&] { return QColor(bar()->gradient().endColor()) == QColor(0, 255, 0); }},
        {"background", [&] { pick(page->ColorEdit_Fill, 255); },
         [&] { return bar()->color() == QColor(255, 0, 0); }},
    };
    // A failed case names itself by its 'what' text, since the loop has no SCOPED_TRACE.
    for (const Case& c : cases) {
        c.edit();
        EXPECT_TRUE(c.shows()) << c.what;
    }
    // Colours without a preview.
    const QRgb start = bar()->gradient().startColor();
    // The gradient's start colour and the total colour have no preview, so the bar keeps the start
    // colour it had.
    pick(page->ColorEdit, 65535);
    pick(page->ColorEdit_Total, 65535);
    EXPECT_EQ(bar()->gradient().startColor(), start);

    // The picked background on the screen, the unfilled bar at position 0.
    const QRect main(bar()->mapToGlobal(QPoint(0, 0)), bar()->size());
    // At position 0 the bar is unfilled, so its length shows the picked background, 255 as
    // 0x00BBGGRR being red. The far spot stays two pixels in from the right end.
    EXPECT_TRUE(screenShows(
        {{main.topLeft(), qRgb(255, 0, 0)}, {main.bottomRight() - QPoint(2, 0), qRgb(255, 0, 0)}}));
}

// A bitmap name is tried once it is complete; a file that cannot be used is reported once,
// the bar keeps its picture, and the page stays.
TEST_F(SettingsPagesTest, BitmapPreviewReportsAMissingOrBrokenFile) {
    const QString good = dir.filePath(QStringLiteral("fill.bmp"));
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(picture.save(good, "BMP"));
    const QString broken = dir.filePath(QStringLiteral("broken.bmp"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 300 bytes of filler that the bitmap loader is expected to reject.
        f.write(QByteArray(300, '\x5a'));
    }
    const QString cut = dir.filePath(QStringLiteral("cut.bmp"));
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The first 60 bytes of the good bitmap: a file cut short.
        f.write(bytesOf(good).left(60));
    }
    // Style=0 is the bitmap style, and the bar's picture at this point is kept as builtIn.
    startIn(1, ini({"[Progress]", "Style=0"}));
    auto page = openProgressPage();
    // The page is shown and made active so that the key clicks below reach the name field.
    ASSERT_TRUE(dialogtesting::showActive(page.get()));
    const QImage builtIn = bar()->fillObject().bitmap;
    // Counts the message boxes raised from here on and keeps the text of the last one.
    MessageBoxCatcher catcher;

    QLineEdit* edit = page->FileEdit_Bitmap->lineEdit();
    edit->setFocus();
    ASSERT_TRUE(Eventually([&] { return edit->hasFocus(); }));
    QTest::keyClicks(edit, QStringLiteral("missing.bmp"));
    QTest::qWait(100);
    // Typing "missing.bmp" key by key raises no box. The name is tried only once it is complete,
    // which the Return below marks.
    EXPECT_EQ(catcher.seen, 0); // no box for every keystroke
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(Eventually([&] { return catcher.seen == 1; }));
    EXPECT_TRUE(catcher.text.contains(QStringLiteral("missing.bmp"))) << catcher.text.toStdString();
    EXPECT_TRUE(catcher.text.contains(QStringLiteral("不存在"))) << catcher.text.toStdString();
    // The failed load leaves the bar's picture as it was.
    EXPECT_EQ(bar()->fillObject().bitmap, builtIn);

    // As the file dialog puts names in.
    ASSERT_TRUE(dialogtesting::showActive(page.get())); // the box took the activation
    // Focus moves off the name field, so the names set below arrive as a file dialog's would, not
    // as typed text.
    page->cb_bitmap_tile->setFocus();
    ASSERT_TRUE(Eventually([&] { return page->cb_bitmap_tile->hasFocus(); }));
    struct Case {
        QString path;
        bool loads;
    };
    for (const Case& c : {Case{broken, false}, Case{cut, false}, Case{good, true}}) {
        SCOPED_TRACE(c.path.toStdString());
        const int seen = catcher.seen;
        // Each failing name must raise exactly one more box, naming the path and 无法读取. The good
        // one must raise none within 100 ms.
        page->FileEdit_Bitmap->setValue(c.path);
        if (c.loads) {
            EXPECT_EQ(bar()->fillObject().bitmap, picture);
            QTest::qWait(100);
            EXPECT_EQ(catcher.seen, seen);
        } else {
            ASSERT_TRUE(Eventually([&] { return catcher.seen == seen + 1; }));
            EXPECT_TRUE(catcher.text.contains(c.path)) << catcher.text.toStdString();
            EXPECT_TRUE(catcher.text.contains(QStringLiteral("无法读取")))
                << catcher.text.toStdString();
            EXPECT_EQ(bar()->fillObject().bitmap, builtIn);
        }
        EXPECT_TRUE(page->isVisible());
    }
    // Leaving the field with the same name tries nothing again.
    ASSERT_TRUE(dialogtesting::showActive(page.get())); // the boxes took the activation
    // The field still holds the good name, so Return brings no new try. The count stays 3: one box
    // for the missing name and one each for the broken and cut files.
    edit->setFocus();
    ASSERT_TRUE(Eventually([&] { return edit->hasFocus(); }));
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::qWait(100);
    EXPECT_EQ(catcher.seen, 3);

    clearIni(1);
    page->Save();
    // The save takes the bitmap name from the field, which holds the good file's full path.
    EXPECT_TRUE(linesOf(iniPath(), "Progress").contains("Bitmap=" + good));
}

TEST_F(SettingsPagesTest, CaptionFontComesFromTheFontDialogAndIsSavedFromTheBar) {
    startIn(1, ini({"[Progress]", "Caption_FName=DejaVu Sans", "Caption_FSize=9",
                    "Caption_FColor=255"}));
    auto page = openProgressPage();
    dialogtesting::ModalDriver driver;
    // The first answer picks a font but cancels, so the bar keeps DejaVu Sans and FontColor 255,
    // which is red as 0x00BBGGRR.
    driver.on("FontDialog", [](QWidget* w) {
        auto* fonts = static_cast<FontColorDialog*>(w);
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPointSize(20);
        fonts->setCurrentFont(f);
        fonts->reject();
    });
    page->btn_CaptionFont->click();
    EXPECT_EQ(driver.answered("FontDialog"), 1);
    EXPECT_EQ(bar()->font().family(), "DejaVu Sans");
    EXPECT_EQ(bar()->fontColor(), QColor(255, 0, 0));

    // The second answer accepts DejaVu Serif 14 in qRgb blue 200, and the bar takes both at once.
    driver.on("FontDialog", [](QWidget* w) {
        auto* fonts = static_cast<FontColorDialog*>(w);
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPointSize(14);
        fonts->setCurrentFont(f);
        fonts->setCurrentColor(QColor(0, 0, 200));
        fonts->accept();
    });
    page->btn_CaptionFont->click();
    EXPECT_EQ(driver.answered("FontDialog"), 2);
    EXPECT_EQ(bar()->font().family(), "DejaVu Serif");
    EXPECT_EQ(bar()->fontColor(), QColor(0, 0, 200));

    clearIni(1);
    page->Save();
    const QStringList lines = linesOf(iniPath(), "Progress");
    const int at = lines.indexOf("Caption_FSize=14");
    ASSERT_GE(at, 0) << lines.join(" ").toStdString();
    // The three font keys come straight from the bar: size 14, not the file's 9, and colour 200 <<
    // 16 = 13107200, which is blue 200 in 0x00BBGGRR.
    EXPECT_EQ(lines.mid(at, 3), (QStringList{"Caption_FSize=14", "Caption_FName=DejaVu Serif",
                                             QStringLiteral("Caption_FColor=%1").arg(200 << 16)}));
}

// ---- 提示窗 ----

TEST_F(SettingsPagesTest, PromptPageLoadsAndSavesInItsOrder) {
    // DisplaySec 99, DisplayInterval −5 and DJS 301 lie outside the spins' ranges. They load as
    // 30, 0 and 300, and the save writes those values.
    startIn(2, ini({"[Message]", "DisplaySec=99", "DisplayInterval=-5", "TimeOutAutoClose=0",
                    "Color_Over=-16777201", "Color_Alarm=536870911", "DJS=301"}));
    PromptPage page(*frm, nullptr);
    page.Load();
    EXPECT_EQ(page.SpinEdit_disp->value(), 30);
    EXPECT_EQ(page.SpinEdit_interval->value(), 0);
    EXPECT_EQ(page.SE_DJS_MESS->value(), 300);
    EXPECT_FALSE(page.CheckBox_Over->isChecked());
    EXPECT_EQ(page.Color_Over_message->value(), -16777201);
    EXPECT_EQ(page.Color_Alarm_message->value(), 536870911);
    EXPECT_EQ(page.SpinEdit_disp->toolTip(), "设置为0一直显示");

    QLabel* l = frm->Surfaces().promptLabel;
    clearIni(2);
    page.Save();
    QStringList expected;
    // The four font keys are written only when the window has its prompt label. They come from
    // that label, and a plain font gives FontStyle=[].
    if (l) {
        const QFont font = l->font();
        expected << "Fontname=" + font.family()
                 << QStringLiteral("FontColor=%1")
                        .arg(ValueFromColor(l->palette().color(QPalette::WindowText)))
                 << QStringLiteral("Fontsize=%1").arg(font.pointSize()) << "FontStyle=[]";
    }
    expected << "DisplaySec=30"
             << "DisplayInterval=0"
             << "TimeOutAutoClose=0"
             << "Color_Over=-16777201"
             << "Color_Alarm=536870911"
             << "DJS=300";
    EXPECT_EQ(linesOf(iniPath(), "Message"), expected);
}

// Until the window has the prompt label, the font button does nothing and the save keeps
// the stored font.
TEST_F(SettingsPagesTest, PromptPageWithoutTheLabelKeepsTheStoredFont) {
    // Runs only while the window has no prompt label; otherwise it is skipped.
    startIn(2, ini({"[Message]", "Fontname=黑体", "Fontsize=20"}));
    if (frm->Surfaces().promptLabel) GTEST_SKIP() << "the window shows the prompt label";
    PromptPage page(*frm, nullptr);
    page.Load();
    dialogtesting::ModalDriver driver;
    driver.on("FontDialog", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    // Without the label, the font button opens no dialog, and the driver counts 0 answers.
    page.Button1->click();
    QTest::qWait(100);
    EXPECT_EQ(driver.answered("FontDialog"), 0);
    page.Save();
    EXPECT_EQ(frm->Settings().ReadString("Message", "Fontname", ""), "黑体");
    EXPECT_EQ(frm->Settings().ReadString("Message", "Fontsize", ""), "20");
    EXPECT_EQ(frm->Settings().ReadString("Message", "FontStyle", "<none>"), "<none>");
}

TEST_F(SettingsPagesTest, PromptFontButtonDressesTheLabelAndSizesTheWindow) {
    // Skipped when the window has no prompt label, the reverse of the test above.
    startIn(2, ini({"[Message]", "Fontname=DejaVu Sans", "Fontsize=12"}));
    QLabel* l = frm->Surfaces().promptLabel;
    if (!l) GTEST_SKIP() << "the window has no prompt label yet";
    PromptPage page(*frm, nullptr);
    page.Load();
    dialogtesting::ModalDriver driver;
    driver.on("FontDialog", [](QWidget* w) {
        auto* fonts = static_cast<FontColorDialog*>(w);
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPointSize(30);
        f.setBold(true);
        fonts->setCurrentFont(f);
        fonts->setCurrentColor(QColor(0, 0, 200));
        fonts->accept();
    });
    page.Button1->click();
    ASSERT_EQ(driver.answered("FontDialog"), 1);
    EXPECT_EQ(l->font().family(), "DejaVu Serif");
    EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(0, 0, 200));
    // The window closely encloses the label, which keeps its place.
    EXPECT_EQ(frm->size(), l->size() + QSize(2 * l->x(), 2 * l->y()));
    // The text on the screen in the chosen colour.
    const QRect shown(l->mapToGlobal(QPoint(0, 0)), l->size());
    // Polls the label's area of the screen for a single pixel of exactly qRgb(0, 0, 200). Text
    // edges are blended, but the strokes of a 30-point font should include some pixels in the pure
    // colour.
    EXPECT_TRUE(Eventually([&] {
        const QImage seen = screenAt(shown);
        for (int y = 0; y < seen.height(); ++y)
            for (int x = 0; x < seen.width(); ++x)
                if (seen.pixel(x, y) == qRgb(0, 0, 200)) return true;
        return false;
    }));
    clearIni(2);
    page.Save();
    // The first four lines follow the label: Serif, colour 200 << 16, size 30, and bold as
    // [fsBold].
    EXPECT_EQ(linesOf(iniPath(), "Message").mid(0, 4),
              (QStringList{"Fontname=DejaVu Serif", QStringLiteral("FontColor=%1").arg(200 << 16),
                           "Fontsize=30", "FontStyle=[fsBold]"}));
}

// ---- GIF ----

TEST_F(SettingsPagesTest, GifPageLoadsAndSavesInItsOrder) {
    struct Case {
        const char* name;
        QByteArray text;
        int interval;
        // The index of CB_direct_gif after loading: 0 is 横向, 1 is 纵向.
        int direction; // the item shown
        // −2 leaves the list alone. −1 clears its choice, which the save writes as H=0.
        int choose;    // the item chosen before the save, or -2 for none
        QStringList saved;
    };
    const Case cases[] = {
        {"150 shows as 120; H=1 is 横向",
         ini({"[Gif]", "Interval=150", "GIfFile=a.gif", "SoundFile=b.wav", "H=1", "AutoClose=1"}),
         120,
         0,
         -2,
         {"Interval=120", "GIfFile=a.gif", "SoundFile=b.wav", "H=1", "AutoClose=1"}},
        {"H=0 is 纵向",
         ini({"[Gif]", "Interval=-3", "H=0"}),
         0,
         1,
         -2,
         {"Interval=0", "GIfFile=", "SoundFile=", "H=0", "AutoClose=0"}},
        {"nothing stored: 60, 横向, no file",
         QByteArray(),
         60,
         0,
         -2,
         {"Interval=60", "GIfFile=", "SoundFile=", "H=1", "AutoClose=0"}},
        {"no direction chosen saves vertical",
         ini({"[Gif]", "H=1"}),
         60,
         0,
         -1,
         {"Interval=60", "GIfFile=", "SoundFile=", "H=0", "AutoClose=0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mode 0 starts the window in a mode other than GIF. The page reads and writes only the
        // file.
        startIn(0, c.text); // the page needs only the file
        GifPage page(*frm, nullptr);
        page.Load();
        // The interval spin has the range 0..120: 150 shows as 120, −3 as 0, and nothing stored as
        // 60.
        EXPECT_EQ(page.sp_interval->value(), c.interval);
        EXPECT_EQ(page.CB_direct_gif->currentIndex(), c.direction);
        EXPECT_EQ(page.file_sound->toolTip(), "每隐藏一个Gif动画时播放");
        if (c.choose != -2) page.CB_direct_gif->setCurrentIndex(c.choose);
        clearIni(0);
        page.Save();
        EXPECT_EQ(linesOf(iniPath(), "Gif"), c.saved);
    }
}

// ---- the pages inside the dialog ----

// The bytes of a section, from its heading to the next one.
QByteArray sectionBytes(const QByteArray& file, const QByteArray& name) {
    // The heading is matched without case. The returned bytes run from the heading line's first
    // byte up to the next heading, so its CRLF endings are kept exactly.
    const QByteArray heading = "[" + name.toLower() + "]";
    int start = -1;
    qsizetype at = 0;
    while (at < file.size()) {
        qsizetype end = file.indexOf('\n', at);
        // A last line without '\n' makes end the last byte, so the line is still read whole and
        // the loop ends.
        if (end < 0) end = file.size() - 1;
        const QByteArray line = file.mid(at, end - at + 1).trimmed();
        if (line.startsWith('[')) {
            // Once a later heading is met, the section ends before that heading.
            if (start >= 0) return file.mid(start, at - start);
            if (line.toLower() == heading) start = int(at);
        }
        at = end + 1;
    }
    // A section still open at the end of the file runs to the end, and a missing one gives an
    // empty array.
    return start >= 0 ? file.mid(start) : QByteArray();
}

TEST_F(SettingsPagesTest, InTheDialogModeOneOpensOnTheProgressPagesEffects) {
    startIn(1, QByteArray());
    Tfrm_setsys dialog(*frm, frm.get());
    // ModePage(n) is the page of mode n, and mode 1's page is shown as the current tab.
    auto* progressPage = static_cast<ProgressPage*>(dialog.ModePage(1));
    EXPECT_EQ(dialog.page->currentWidget(), progressPage);
    EXPECT_EQ(dialog.page->tabText(dialog.page->currentIndex()), "进度条");
    EXPECT_EQ(progressPage->PageControl2->currentWidget(), progressPage->TabSheet5);
    // The pages of modes 0, 2 and 3 keep their tabs but hide them.
    for (int mode : {0, 2, 3})
        EXPECT_FALSE(dialog.page->isTabVisible(dialog.page->indexOf(dialog.ModePage(mode))))
            << mode;
}

TEST_F(SettingsPagesTest, InTheDialogOkInModeTwoWritesOnlyItsOwnModePage) {
    // The other sections hold things a rewrite would change: spaces around a key, a ';' note, a
    // lower-case "height", and values outside the pages' ranges, such as OptionText 7 and Interval
    // 150.
    const QByteArray others = "[Normal]\r\n jsMode = 1 \r\n;a note\r\nAutoStop=0\r\n"
                              "[Progress]\r\nAlign=3\r\nheight=7\r\nOptionText=7\r\n"
                              "[Gif]\r\nInterval=150\r\nH=0\r\n";
    startIn(2, others + "[Message]\r\nDisplaySec=3\r\n");
    const QByteArray before = bytesOf(iniPath());
    {
        // The dialog is closed at the end of this block, before the file is read again.
        Tfrm_setsys dialog(*frm, frm.get());
        dialog.btnokClick();
    }
    const QByteArray after = bytesOf(iniPath());
    // Byte for byte, Ok leaves every section other than [Message] as it was.
    for (const char* section : {"Normal", "Progress", "Gif"})
        EXPECT_EQ(sectionBytes(after, section), sectionBytes(before, section)) << section;
    const QStringList message = linesOf(iniPath(), "Message");
    EXPECT_TRUE(message.contains("DisplaySec=3"));
    // Keys missing from the file are saved with the page's values: DisplayInterval 20 and DJS 10,
    // next to the stored DisplaySec 3.
    EXPECT_TRUE(message.contains("DisplayInterval=20"));
    EXPECT_TRUE(message.contains("DJS=10"));
}

// 显示总进度 is loaded by the dialog in every mode; in mode 1 it decides whether a stage's
// colour paints its bar at once.
TEST_F(SettingsPagesTest, InTheDialogTheStageColourPaintsItsBarOnlyWithTheOverallProgress) {
    // Total=1 shows the plan row along the top. Color3=65535 is 0x00FFFF, which is yellow as
    // 0x00BBGGRR.
    startIn(1, ini({"Total=1", "[Progress]", "Align=0", "Height=20", "OptionText=1", "[Group]",
                    "Color3=65535"}));
    Tfrm_setsys dialog(*frm, frm.get());
    auto* progressPage = static_cast<ProgressPage*>(dialog.ModePage(1));
    ASSERT_TRUE(progressPage->cb_total->isChecked());
    ProgressFillBar* f3 = progress().StageBars[2];
    // The preview's eight equal bars: F3 is the third along the top.
    EXPECT_EQ(rectText(QRect(f3->mapToGlobal(QPoint(0, 0)), f3->size())),
              rectText(QRect(320, 0, 160, 20)));
    EXPECT_TRUE(screenShows({{QPoint(330, 5), qRgb(255, 255, 0)}}));

    // With 显示总进度 checked, picking red for stage 3 paints F3 at once, and both (330, 5) and (470,
    // 15) show it.
    pick(dialog.StageColors[2], 255);
    EXPECT_EQ(f3->color(), QColor(255, 0, 0));
    EXPECT_TRUE(
        screenShows({{QPoint(330, 5), qRgb(255, 0, 0)}, {QPoint(470, 15), qRgb(255, 0, 0)}}));

    // With 显示总进度 unchecked, a newly picked green leaves F3 red, in its colour and on the screen.
    progressPage->cb_total->click();
    pick(dialog.StageColors[2], 65280);
    EXPECT_EQ(f3->color(), QColor(255, 0, 0));
    QTest::qWait(100);
    EXPECT_TRUE(screenShows({{QPoint(330, 5), qRgb(255, 0, 0)}}));
}

} // namespace
