// timetracking::scaleLayout: sizes and fonts that follow the window's size.

#include "mainwindow/timetracking.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLabel>

#include "ui_timetracking.h"

namespace {

QFont fontAt(const QFont &font, int pointSize)
{
    // The font passed in is left unchanged. Only the copy gets the new point size.
    QFont copy(font);
    copy.setPointSize(pointSize);
    return copy;
}

void setFontOn(std::initializer_list<QWidget *> widgets, const QFont &font)
{
    for (QWidget *widget : widgets)
        widget->setFont(font);
}

// Widens label's designed range of widths where its whole text, in the font
// it now has, would not fit: a caption is never cut.
void fitWidthToText(QLabel *label, int designMinWidth, int designMaxWidth)
{
    const QMargins margins = label->contentsMargins();
    // The width needed is the text's advance plus twice the label margin and the left and right
    // contents margins. E.g. with a designed range of 80..100 and 120 needed, both limits become
    // 120. With 60 needed, the range stays 80..100.
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin() + margins.left()
                       + margins.right();
    label->setMinimumWidth(std::max(designMinWidth, needed));
    label->setMaximumWidth(std::max(designMaxWidth, needed));
}

} // namespace

// Each step reads sizes that the steps before it have set; integer
// divisions truncate, and the tile sizes are computed in float and then
// truncated, so the sizes match at every window size.
void timetracking::scaleLayout()
{
    Ui::timetrackingClass &ui = *m_ui;
    const int W = width();
    const int H = height();
    // wide needs W > 1200 and H > 700. wideAndTall raises the height limit to 800 and only sizes
    // the arrow icons.
    const bool wide = W > 1200 && H > 700;
    const bool wideAndTall = W > 1200 && H > 800;

    // The welcome card: avatar, photo, result line and greeting.
    const int avatarBefore = ui.frameAvatar->height() + 20;
    // The avatar is two thirds of the bulletin frame's height, e.g. 300 gives 200. avatarBefore
    // was read before this resize, so the greeting and id sizes follow the avatar height from
    // before this call.
    const int avatarSide = 2 * ui.frameBulletinSucceess->height() / 3;
    ui.frameAvatar->setFixedSize(avatarSide, avatarSide);
    // The photo is read back from the avatar's new height and kept 5 px smaller, before the
    // welcome photo is fitted into it.
    const int photoSide = ui.frameAvatar->height() - 5;
    ui.lblImg->setFixedSize(photoSide, photoSide);
    fitWelcomePhoto();
    // Width is the room beside the avatar minus 15, at most 600. E.g. at 600 the height is
    // (600-300)/10+40 = 70, and the font is (70-40)/4+11 = 18, since 30/4 truncates to 7.
    const int resultWidth = std::min(ui.frameBulletinSucceess->width() - ui.frameAvatar->width() - 15, 600);
    ui.lblResult->setFixedSize(resultWidth, (resultWidth - 300) / 10 + 40);
    const QFont resultFont = fontAt(ui.lblResult->font(), (ui.lblResult->height() - 40) / 4 + 11);
    setFontOn({ui.lblResult, ui.lblGreeting}, resultFont);

    // E.g. an avatarBefore of 320 gives 20. Below 16, or with W under 680, the size is 16. It is
    // used only to measure the elided greeting, while the label keeps resultFont. The 12 px leaves
    // room inside the label.
    int greetingSize = avatarBefore / 16;
    if (W < 680)
        greetingSize = 16;
    greetingSize = std::max(greetingSize, 16);
    const QFontMetrics greetingMetrics(fontAt(ui.lblGreeting->font(), greetingSize));
    ui.lblGreeting->setText(greetingMetrics.elidedText(lastGreeting, Qt::ElideRight, ui.lblGreeting->width() - 12));

    // E.g. an avatarBefore of 420 gives 20. With W under 900, or when the quotient falls below 12,
    // the size is 12.
    const int idSize = std::max(W < 900 ? 12 : avatarBefore / 21, 12);
    ui.lblId->setFont(fontAt(ui.lblId->font(), idSize));
    // E.g. H = 1020 gives 15. The size is 11 when W is under 1000 or H is under 800. The hours
    // labels take lblId's font, which was just resized, at this size.
    const int hoursSize = (W < 1000 || H < 800) ? 11 : H / 68;
    setFontOn({ui.lblTotal, ui.lblToDay, ui.lblThisW, ui.lblThisM, ui.lblTimeToDay, ui.lblTimeThisWeek,
               ui.lblTimeThisMonth, ui.lblTimeToDay_6, ui.lblTimeToDay_7, ui.lblTimeToDay_8},
              fontAt(ui.lblId->font(), hoursSize));
    // The widths are fitted after the fonts are set, because fitWidthToText measures with each
    // label's current font.
    for (QLabel *caption : {ui.lblToDay, ui.lblThisW, ui.lblThisM})
        fitWidthToText(caption, 80, 100);
    for (QLabel *unit : {ui.lblTimeToDay_6, ui.lblTimeToDay_7, ui.lblTimeToDay_8})
        fitWidthToText(unit, 36, 100);

    // E.g. W = 1500 gives a 20-point font.
    ui.frame_select_eye_capture->setFont(fontAt(ui.frame_select_eye_capture->font(), W / 75));
    // Column 0 fills the tree's width, but is never narrower than 180.
    ui.tvwEmployee->setColumnWidth(0, std::max(ui.tvwEmployee->width(), 180));
    ui.lblBulletinNoEmployee->setFont(fontAt(ui.lblBulletinNoEmployee->font(), wide ? 15 : 9));

    // The tiles of the administration menu and the tools page.
    const float quarterWidth = static_cast<float>(W / 4);
    // W/4 and H/3 are integer divisions before the float. E.g. W = 1600 and H = 900 give 400 and
    // 300. tileHeight is 290, and tileWidth is min(400, 435) - 10 = 390.
    const float thirdHeight = static_cast<float>(H / 3);
    const float tileHeight = std::min(quarterWidth, thirdHeight) - 10;
    const float tileWidth = std::min(quarterWidth, 1.5f * tileHeight) - 10;
    const std::initializer_list<QToolButton *> tiles = {
        ui.toolEmployees,     ui.toolDepartment,      ui.toolEvent,           ui.toolReports, ui.toolBulletin_Board,
        ui.toolTools,         ui.toolBackup_data,     ui.toolRestore_data,    ui.toolChange_database,
        ui.toolChange_password, ui.toolSettings,      ui.toolShift,           ui.toolException};
    const QSize tileSize(static_cast<int>(tileWidth), static_cast<int>(tileHeight));
    // Continuing the example, the icons are 2*390/3 = 260 wide and 390/2 - 5 = 190 high.
    const QSize tileIconSize(static_cast<int>(2 * tileWidth / 3), static_cast<int>(tileWidth / 2 - 5));
    for (QToolButton *tile : tiles) {
        tile->setFixedSize(tileSize);
        tile->setIconSize(tileIconSize);
    }
    // A tile height of 133 gives a 20-point title and 12-point tile text. The example's 290 gives
    // (157/10)+20 = 35.7, truncated to 35, and (157/25)+12 = 18.28, truncated to 18.
    const QFont titleFont = fontAt(ui.lblAdminManagement->font(), static_cast<int>((tileHeight - 133) / 10 + 20));
    setFontOn({ui.lblAdminManagement, ui.lblTools}, titleFont);
    const QFont tileFont = fontAt(ui.toolEmployees->font(), static_cast<int>((tileHeight - 133) / 25 + 12));
    for (QToolButton *tile : tiles)
        tile->setFont(tileFont);

    // Clocks, AM/PM marks, dates and the arrow buttons.
    const QFont clockFont = fontAt(ui.lblCurrentTimeOfIrisWidget->font(), wide ? 70 : 46);
    // The check-in and password clocks use 70 points when wide and 46 otherwise.
    setFontOn({ui.lblCurrentTimeOfIrisWidget, ui.lblCurrentTimeOfPasswordWidget}, clockFont);
    const int amPmSize = wide ? 40 : 30;
    setFontOn({ui.lblApIrisWidget, ui.lblApPasswordWidget}, fontAt(ui.lblApIrisWidget->font(), amPmSize));
    // The margin scales with the mark, 40/5 = 8 when wide and 30/5 = 6 otherwise.
    ui.lblApIrisWidget->setMargin(amPmSize / 5);
    ui.lblApPasswordWidget->setMargin(amPmSize / 5);
    // The result clock keeps the check-in clock's font but with its own size, 70 or 40.
    ui.lblCurrentTimeOfResult->setFont(fontAt(clockFont, wide ? 70 : 40));
    const int resultAmPmSize = wide ? 40 : 25;
    ui.lblApResult->setFont(fontAt(ui.lblApIrisWidget->font(), resultAmPmSize));
    ui.lblApResult->setMargin(resultAmPmSize / 5);
    setFontOn({ui.lblDateCurr, ui.lblDateCurr_2}, fontAt(ui.lblDateCurr->font(), wide ? 30 : 18));
    // The arrow icons grow to 50 only in wideAndTall, so at H = 750 they stay 35 even though the
    // window counts as wide.
    const QSize arrowSize = wideAndTall ? QSize(50, 50) : QSize(35, 35);
    for (QToolButton *arrow : {ui.btPass, ui.btClose, ui.btIris})
        arrow->setIconSize(arrowSize);
}
