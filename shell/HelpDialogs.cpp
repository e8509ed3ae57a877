/*
 * Builds the texts of two help boxes, the about text and the keyboard list, and shows them in a
 * modal dialog. Both texts are rich text put together from fixed markup, with key names,
 * descriptions and file paths escaped before they go in. The about box takes the backup paths from
 * its caller, while the keyboard box is made from a constant table of keys. Both then go through
 * one function that measures the text, fits it to the screen and returns once the user has closed
 * the dialog.
 */
#include "shell/HelpDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>

#ifndef OXWING_VERSION
#error "the build passes the project's version as OXWING_VERSION"
#endif

namespace
{

// One row of the keyboard list: the keys in portable form (alternatives split by '|') and
// what they do. Keys are shown as a key sequence names them, so they read as the menus do.
struct Key {
    // Printed as a heading whenever it differs from the row before; it goes into the markup
    // unescaped, so it must stay plain text.
    const char *group;
    // The separator is '|' because QKeySequence reads a comma as the next step of one sequence,
    // not as an alternative.
    const char *keys;
    // Read as Latin-1 and escaped when the row is built, so '<' or '&' may stand here as they are.
    const char *what;
};

// Rows appear in this order, and those of one group must stay together, or its heading is printed
// again. The table only describes keys and binds none, so a shortcut changed elsewhere needs its
// row changed too.
constexpr Key kKeys[] = {
    {"Desktop", "Ctrl+O", "Open ROM"},
    {"Desktop", "Ctrl+C", "Close ROM (in a text box: copies its text)"},
    {"Desktop", "Ctrl+Q", "Quit"},
    {"Desktop", "Ctrl+Z", "Undo"},
    {"Desktop", "Ctrl+Shift+Z|Ctrl+Y", "Redo"},
    {"Desktop", "Ctrl+Tab|Ctrl+F6|Forward", "Next window"},
    {"Desktop", "Ctrl+Shift+Backtab|Ctrl+Shift+F6|Back", "Previous window"},
    {"Desktop", "Alt+F|Alt+E|Alt+T|Alt+W|Alt+H", "Opens the File, Edit, Tools, Window or Help menu"},
    {"Navigator", "Up|Down", "Moves to the branch above / below"},
    {"Navigator", "Return|Enter", "Opens the selected branch"},
    {"Editors", "Tab|Shift+Backtab", "Next / previous field"},
    {"Editors", "Ctrl+Return|Ctrl+Enter",
     "Apply Changes in the window in front (in the sprite editor: Save Sprite)"},
    {"Editors", "Ctrl+F4|Ctrl+W", "Closes the window in front"},
    {"Editors", "Ctrl+PgDown|Ctrl+PgUp", "Next / previous tab of the enemy window"},
    {"Editors", "Up|Down|Home|End", "In a list: the entry above, below, first or last"},
    {"Editors", "Alt+Down|F4", "Opens a list"},
    {"Editors", "Space", "In a check box: checks or clears it"},
    {"Game tables", "Return|F2",
     "Edits the cell chosen; typing letters or digits finds a row by its first column "
     "or its number"},
    {"Game tables", "Ctrl+Ins", "Copy Cells: the cells chosen as tab-separated text"},
    {"Game tables", "Shift+Ins", "Paste Cells: tab-separated text into the cells from the one chosen on"},
    {"Sprite editor", "Ctrl+S", "Save Sprite"},
    {"Sprite editor", "Right|Left", "Next / previous sprite"},
    {"Sprite editor", "Up|Down", "25 sprites on / back"},
    {"Sprite editor", "PgUp|PgDown", "In the number box: 10 sprites on / back"},
    {"Sprite editor", "Space|Shift+Space",
     "On a swatch (Tab reaches them, arrows move among them): left / right button's colour"},
    {"Battle sprites", "Ctrl+S", "Save Sprite"},
    {"Battle sprites", "Right|Left", "Next / previous battle sprite"},
    {"Battle sprites", "Up|Down", "10 battle sprites on / back"},
    {"Battle sprites", "Space|Shift+Space",
     "On the colours' row (Tab reaches it, arrows move along it): left / right button's colour"},
    {"Questions", "Return|Enter", "The answer shown as the default"},
    {"Questions", "Esc", "Cancel: nothing changes"},
};

QString keyNames(const char *keys)
{
    QStringList names;
    // Qt names Tab with Shift "Backtab"; a keyboard shows Tab.
    for (const QString &key : QString::fromLatin1(keys).split(QLatin1Char('|')))
        names << QKeySequence(key, QKeySequence::PortableText)
                     .toString(QKeySequence::NativeText)
                     .replace(QLatin1String("Backtab"), QLatin1String("Tab"));
    // Escaped after joining, since a native key name may hold a character that rich text would
    // read as markup.
    return names.join(QStringLiteral(", ")).toHtmlEscaped();
}

QString qtVersions()
{
    // This version is fixed when the program is compiled, while qVersion() asks the library loaded
    // at run time; with a shared Qt the two can differ.
    const QString built = QStringLiteral(QT_VERSION_STR);
    const QString running = QString::fromLatin1(qVersion());
    if (built == running)
        return QStringLiteral("Based on Qt %1.").arg(running);
    return QStringLiteral("Built with Qt %1, running on Qt %2.").arg(built, running);
}

// A box of text beside the program's icon. Not a QMessageBox, which wraps text at a width
// of its own: the key list is a table that wants its lines whole where the screen has room.
// The box is never larger than the screen; what does not fit scrolls.
void showBox(QWidget *parent, const char *name, const QString &title, const QString &text, bool wrap)
{
    QDialog box(parent);
    box.setObjectName(QLatin1String(name));
    box.setWindowTitle(title);
    auto *layout = new QGridLayout(&box);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setHorizontalSpacing(16);
    auto *icon = new QLabel(&box);
    icon->setPixmap(QPixmap(QStringLiteral(":/assets/oxwing-64.png")));
    icon->setAlignment(Qt::AlignTop);
    layout->addWidget(icon, 0, 0);
    // Made without a parent, as the scroll area takes ownership of it in setWidget below.
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("lblText"));
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &box);
    // The Close button has the reject role, so it arrives as rejected, never as accepted.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);

    // The room on the screen for the text: the screen less the icon, the margins, the button
    // row and a window frame.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    const int characters = label->fontMetrics().averageCharWidth();
    // The width gives up 128 pixels: two margins, the column spacing, the 64-pixel icon and 16 for
    // the frame. A screen 1280 wide leaves 1152 for the text.
    const QSize room(available.width() - 16 - 16 - 16 - 64 - 16, available.height() - 16 - 12 -
                                                                     layout->verticalSpacing() -
                                                                     buttons->sizeHint().height() - 48);
    // Must be measured before word wrap is turned on: until then the hint is the width of the
    // longest unbroken line.
    const int natural = label->sizeHint().width();
    label->setWordWrap(true);
    // With characters 7 pixels wide, wrapped text gets 420; unwrapped text 900 wide is cut to 700,
    // or to the room if that is less. The floor of 140 keeps a tiny screen from giving a useless
    // or negative width.
    const int width = std::max(characters * 20,
                               std::min({wrap ? characters * 60 : natural, characters * 100, room.width()}));
    label->setFixedWidth(width);
    // The scroll area does not resize its widget, so the label itself has to be as tall as its
    // wrapped text.
    label->setMinimumHeight(label->heightForWidth(width));
    auto *scroll = new QScrollArea(&box);
    scroll->setObjectName(QStringLiteral("scrText"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(label);
    const int height = label->heightForWidth(width);
    // The bar's width is added to the area only when the text will scroll, so that it stands
    // beside the text instead of covering its right edge.
    const int bar = height > room.height() ? scroll->verticalScrollBar()->sizeHint().width() : 0;
    // Text 900 high in a room of 700 gives an area of 700 that scrolls; text 300 high gives 300.
    // The inner floor keeps the height positive when the subtraction above leaves nothing.
    scroll->setFixedSize(width + bar, std::min(height, std::max(room.height(), characters * 4)));
    layout->addWidget(scroll, 0, 1);
    layout->addWidget(buttons, 1, 0, 1, 2);
    // Holds the dialog at the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    box.exec();
}

} // namespace

namespace HelpDialogs
{

QString aboutText(const QStringList &backups)
{
    QString text = QStringLiteral("<h3>Oxwing %1</h3>"
                                  "<p>An editor for ROM images of the Super Nintendo game Earthbound: its "
                                  "enemies, items, stores, PSI names and overworld sprites.</p>"
                                  "<p>%2</p>"
                                  "<p>Changes are written straight into the image. Before the first change "
                                  "after opening an image, the whole file is copied beside it as "
                                  "<b>NAME.bak</b> (for <i>game.smc</i>, <i>game.smc.bak</i>).</p>")
                       .arg(QStringLiteral(OXWING_VERSION), qtVersions());
    QStringList names;
    // Paths come from the user's disk and may hold '&' or '<'. Their order is kept, so the caller
    // must pass the newest first for the wording below to be true.
    for (const QString &backup : backups)
        names << QDir::toNativeSeparators(backup).toHtmlEscaped();
    // Appended after the numbered places above are filled, so a file name containing "%1" is left
    // alone. An empty list adds no paragraph.
    if (names.size() == 1)
        text += QStringLiteral("<p>The open image's backup: %1</p>").arg(names.first());
    else if (!names.isEmpty())
        text += QStringLiteral("<p>The open image's backups, newest first:<br>%1</p>")
                    .arg(names.join(QStringLiteral("<br>")));
    return text;
}

QString keyboardText()
{
    QString rows;
    const char *group = nullptr;
    for (const Key &key : kKeys) {
        // Compares the text, not the pointers, as equal literals need not share an address.
        if (!group || qstrcmp(group, key.group) != 0) {
            group = key.group;
            rows += QStringLiteral("<tr><td colspan=\"2\" style=\"padding-top: 8px\"><b>%1</b></td></tr>")
                        .arg(QLatin1String(group));
        }
        rows += QStringLiteral("<tr><td style=\"padding-right: 16px\">%1</td><td>%2</td></tr>")
                    .arg(keyNames(key.keys), QString::fromLatin1(key.what).toHtmlEscaped());
    }
    // The line breaks matter to the box's width: it is measured unwrapped, and a long paragraph in
    // one piece would widen it beyond the table.
    return QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">%1</table>"
                          "<p>In the menus and the questions, Alt and the underlined letter opens a "
                          "menu, chooses an entry or gives an answer.<br>"
                          "In the lists of enemies, items and stores, typing part of a name or a "
                          "number goes to the first entry holding it;<br>"
                          "a letter typed alone again goes on to the next.</p>")
        .arg(rows);
}

void showAbout(QWidget *parent, const QStringList &backups)
{
    // Running prose has no width of its own to keep, so it wraps at about 60 characters.
    showBox(parent, "dlgAbout", QStringLiteral("About Oxwing"), aboutText(backups), true);
}

void showKeyboard(QWidget *parent)
{
    // Not wrapped at 60 characters, so that table rows stay on one line as far as the limits in
    // showBox allow.
    showBox(parent, "dlgKeyboard", QStringLiteral("Keyboard"), keyboardText(), false);
}

} // namespace HelpDialogs
