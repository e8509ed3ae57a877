// Every window and dialog at the fonts people use (8, 10, 12 and 14 points), at the scale of
// a high-density screen (2) and at the fractional scales of a desktop set to 120 or 144 dots
// per inch (1.25, 1.5): no caption or button text wider than its control, no
// two controls side by side lying on one another (but the two colour squares of the sprite
// editor, which the layout stacks), none running past its parent's edge, every framed box
// that scrolls with its frame's four edges, and every window on the screen, or scrolled there.
#include "shell/frmDesktop.h"
#include "shell/frmMain.h"
#include "tests/fixtures/DesignFont.h"
#include "tests/fixtures/TestRom.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <algorithm>
#include <cmath>

namespace
{

QString nameOf(const QWidget *widget)
{
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    QString text;
    if (auto *label = qobject_cast<const QLabel *>(widget))
        text = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(widget->metaObject()->className()), text.left(30));
}

// Inside these the parts are Qt's own, laid out by the control itself.
bool composite(const QWidget *widget)
{
    return widget->inherits("QComboBox") || widget->inherits("QAbstractSpinBox") ||
           widget->inherits("QTabBar") || widget->inherits("QScrollBar") || widget->inherits("QLineEdit") ||
           widget->inherits("QMenuBar") || widget->inherits("QMdiSubWindow") ||
           widget->inherits("QAbstractItemView") || widget->inherits("QStatusBar") ||
           widget->inherits("QDialogButtonBox") || widget->inherits("QFileDialog");
}

// The text of a caption, and the room the control gives it.
QStringList captionFaults(QWidget *widget)
{
    QStringList faults;
    const QFontMetrics metrics = widget->fontMetrics();
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return faults;
        const QRect room = label->contentsRect();
        if (label->wordWrap() || Qt::mightBeRichText(label->text())) {
            if (label->heightForWidth(label->width()) > label->height() ||
                label->minimumSizeHint().width() > label->width())
                faults << nameOf(widget) + QLatin1String(" cuts its text");
        } else if (metrics.boundingRect(room, label->alignment() | Qt::TextShowMnemonic, label->text())
                           .width() > room.width() ||
                   metrics.height() > room.height()) {
            faults << nameOf(widget) + QLatin1String(" clips its caption");
        }
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
        if (button->text().isEmpty())
            return faults;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        int need = metrics.horizontalAdvance(QString(button->text()).remove(QLatin1Char('&')));
        if (!button->icon().isNull())
            need += button->iconSize().width() + 4;
        if (need > room.width() || metrics.height() > room.height())
            faults << nameOf(widget) + QLatin1String(" clips its caption");
    } else if (auto *box = qobject_cast<QCheckBox *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        if (metrics.horizontalAdvance(QString(box->text()).remove(QLatin1Char('&'))) > room.width() ||
            metrics.height() > box->height())
            faults << nameOf(widget) + QLatin1String(" clips its caption");
    } else if (auto *frame = qobject_cast<QGroupBox *>(widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label =
            frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
        if (!frame->title().isEmpty() && (label.right() >= frame->width() || label.left() < 0))
            faults << nameOf(widget) + QLatin1String(" clips its caption");
    } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (metrics.horizontalAdvance(tabs->tabText(i)) > tabs->tabRect(i).width() ||
                tabs->tabRect(i).right() >= tabs->width())
                faults << QStringLiteral("tab \"%1\" clips its caption").arg(tabs->tabText(i));
        }
    }
    return faults;
}

// Two controls side by side may lie on one another where the design stacks them: the
// colour squares; a tab strip that lies behind everything on it; a control over a frame
// (the enemy window's Apply Changes) that covers none of the frame's controls.
bool stackedByDesign(const QWidget *a, const QWidget *b)
{
    const QStringList squares{QStringLiteral("shpLClick"), QStringLiteral("shpRClick")};
    if (squares.contains(a->objectName()) && squares.contains(b->objectName()))
        return true;
    for (const auto &[under, over] : {std::pair{a, b}, std::pair{b, a}}) {
        if (qobject_cast<const QTabWidget *>(under) && under->geometry().contains(over->geometry()))
            return true;
        if (qobject_cast<const QGroupBox *>(under) && under->geometry().contains(over->geometry())) {
            bool covers = false;
            for (const QWidget *inside :
                 under->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                if (inside->isVisible() &&
                    QRect(under->mapTo(under->parentWidget(), inside->pos()), inside->size())
                        .intersects(over->geometry()))
                    covers = true;
            }
            if (!covers)
                return true;
        }
    }
    return false;
}

// A framed box that scrolls (a script text box, a list) shows its frame's four edges: at a
// fractional scale (1.25, 1.5) the style draws the right and bottom lines across device
// pixels that the box's own area may paint over. Each edge is looked for in the two outer
// rows (or columns) of device pixels, as the colour the top edge has.
QStringList frameFaults(QWidget *root)
{
    QStringList faults;
    for (QAbstractScrollArea *box : root->findChildren<QAbstractScrollArea *>()) {
        if (!box->isVisible() || box->frameShape() == QFrame::NoFrame || box->width() < 8 ||
            box->height() < 8 || composite(box))
            continue;
        const QImage picture = box->grab().toImage();
        const int w = picture.width(), h = picture.height();
        const QRgb edge = picture.pixel(w / 2, 0);
        const auto near = [edge](QRgb c) {
            return std::abs(qRed(c) - qRed(edge)) + std::abs(qGreen(c) - qGreen(edge)) +
                       std::abs(qBlue(c) - qBlue(edge)) <=
                   24;
        };
        const bool bottom = near(picture.pixel(w / 2, h - 1)) || near(picture.pixel(w / 2, h - 2));
        const bool right = near(picture.pixel(w - 1, h / 2)) || near(picture.pixel(w - 2, h / 2));
        const bool left = near(picture.pixel(0, h / 2)) || near(picture.pixel(1, h / 2));
        if (!bottom || !right || !left)
            faults << QStringLiteral("%1 loses its frame's %2 edge")
                          .arg(nameOf(box), !bottom  ? QStringLiteral("bottom")
                                            : !right ? QStringLiteral("right")
                                                     : QStringLiteral("left"));
    }
    return faults;
}

// A file dialog's list shows its columns whole (size, type and date, as wide as what they
// hold), and its places on the left their names whole.
QStringList fileDialogFaults(QWidget *dialog)
{
    QStringList faults;
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!qobject_cast<QFileDialog *>(dialog) || !view)
        return faults;
    // The folder is read a moment after the dialog shows.
    const bool listed =
        QTest::qWaitFor([view] { return view->model()->rowCount(view->rootIndex()) > 0; }, 2000);
    QCoreApplication::processEvents();
    const QHeaderView *header = view->header();
    // What each column's cells want, as the view works it out (public in the base class).
    const QAbstractItemView *cells = view;
    for (int column = 1; listed && column < header->count(); ++column) {
        if (!header->isSectionHidden(column) &&
            cells->sizeHintForColumn(column) > header->sectionSize(column))
            faults << QStringLiteral("the file list's column %1 (%2 wide) cuts what it holds (%3 wide)")
                          .arg(column)
                          .arg(header->sectionSize(column))
                          .arg(cells->sizeHintForColumn(column));
    }
    if (auto *places = dialog->findChild<QListView *>(QStringLiteral("sidebar"));
        places && places->isVisible() && places->sizeHintForColumn(0) > places->viewport()->width())
        faults << QStringLiteral("the file dialog's places (%1 wide) cut their names (%2 wide)")
                      .arg(places->viewport()->width())
                      .arg(places->sizeHintForColumn(0));
    return faults;
}

QStringList faultsOf(QWidget *root)
{
    QStringList faults;
    QList<QWidget *> parents{root};
    for (QWidget *each : root->findChildren<QWidget *>())
        parents << each;
    for (QWidget *parent : parents) {
        if (!parent->isVisible() || parent->isWindow() != (parent == root) || composite(parent))
            continue;
        QList<QWidget *> children;
        for (QWidget *child : parent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            // A size grip lies in its window's corner, over what is there.
            if (child->isVisible() && !child->isWindow() &&
                !child->objectName().startsWith(QLatin1String("qt_")) && !child->inherits("QSizeGrip"))
                children << child;
        }
        for (QWidget *child : children) {
            faults << captionFaults(child);
            if (auto *tabs = qobject_cast<QTabWidget *>(child))
                faults << captionFaults(tabs->tabBar());
        }
        // A control wholly inside what shows of its parent: one that runs past the edge is
        // cut there (a text box without its bottom edge). What a scroll area holds scrolls.
        const bool scrolled =
            parent->parentWidget() && parent->parentWidget()->inherits("QAbstractScrollArea");
        for (QWidget *child : children) {
            // A line may run on past its window's edge (the navigator's top line, as its
            // layout gives it), and a size grip sits in the corner.
            const bool isLine = child->height() <= 1 || child->width() <= 1;
            if (!scrolled && !isLine && !parent->rect().contains(child->geometry()))
                faults << QStringLiteral("%1 runs past the edge of %2 (%3,%4 %5 x %6 in %7 x %8)")
                              .arg(nameOf(child), nameOf(parent))
                              .arg(child->x())
                              .arg(child->y())
                              .arg(child->width())
                              .arg(child->height())
                              .arg(parent->width())
                              .arg(parent->height());
        }
        for (int i = 0; i < children.size(); ++i) {
            for (int j = i + 1; j < children.size(); ++j) {
                if (children[i]->geometry().intersects(children[j]->geometry()) &&
                    !stackedByDesign(children[i], children[j]))
                    faults << nameOf(children[i]) + QLatin1String(" overlaps ") + nameOf(children[j]);
            }
        }
    }
    faults.removeDuplicates();
    return faults;
}

// A window on the desktop is inside the desktop's area, or the area scrolls to all of it.
QStringList placeFaults(QMdiArea *area, QMdiSubWindow *sub)
{
    const QRect room = area->viewport()->rect();
    QStringList faults;
    const QRect at = sub->geometry();
    const QString name = sub->widget()->objectName();
    if (at.left() < 0 || at.top() < 0)
        faults << name + QLatin1String(" starts off the desktop");
    if (at.width() <= room.width() && at.height() <= room.height() && !room.contains(at))
        faults << name + QLatin1String(" lies partly off a desktop that has room for all of it");
    if ((at.width() > room.width() && sub->minimumWidth() < at.width()) ||
        (at.height() > room.height() && sub->minimumHeight() < at.height()))
        faults << name + QLatin1String(" could be made smaller to fit the desktop, and is not");
    if (at.right() > room.right() && !(area->horizontalScrollBar()->isVisible() &&
                                       area->horizontalScrollBar()->maximum() >= at.right() - room.right()))
        faults << name + QLatin1String(" runs off the desktop's right edge with no way to scroll to it");
    if (at.bottom() > room.bottom() && !(area->verticalScrollBar()->isVisible() &&
                                         area->verticalScrollBar()->maximum() >= at.bottom() - room.bottom()))
        faults << name + QLatin1String(" runs off the desktop's bottom edge with no way to scroll to it");
    return faults;
}

// The window's own area (a window manager puts its frame around a maximised window within
// the screen, and a dialog's title bar is its).
QStringList screenFaults(QWidget *window)
{
    const QRect screen = window->screen()->availableGeometry();
    if (window->width() > screen.width() || window->height() > screen.height())
        return {QStringLiteral("%1 (%2 x %3) is larger than the screen (%4 x %5)")
                    .arg(nameOf(window))
                    .arg(window->width())
                    .arg(window->height())
                    .arg(screen.width())
                    .arg(screen.height())};
    return {};
}

struct Sweep {
    explicit Sweep(int points)
    {
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
        desktop = std::make_unique<frmDesktop>();
        // Without a window manager a maximised window keeps its old size: give it the screen.
        desktop->setGeometry(desktop->screen()->availableGeometry());
        desktop->show();
        if (!QTest::qWaitForWindowExposed(desktop.get()) || !desktop->openRom(rom.path()))
            qFatal("the desktop did not open the test image");
    }
    ~Sweep()
    {
        desktop.reset();
        useDesignFont();
    }
    TestRom rom;
    std::unique_ptr<frmDesktop> desktop;
};

} // namespace

class tst_FontSweep : public QObject
{
    Q_OBJECT

private slots:
    void layoutUnitsFollowTheFont_data();
    void layoutUnitsFollowTheFont();
    void windows_data();
    void windows();
    void dialogs_data();
    void dialogs();
    void largestSpriteFitsItsHolder_data();
    void largestSpriteFitsItsHolder();
    void atScaleTwo();
    void atLargerDesktopFonts_data();
    void atLargerDesktopFonts();
};

void tst_FontSweep::layoutUnitsFollowTheFont_data()
{
    QTest::addColumn<int>("points");
    QTest::newRow("smaller than the design font: never shrunk") << 6;
    QTest::newRow("the design font") << 8;
    QTest::newRow("a large font") << 16;
}

void tst_FontSweep::layoutUnitsFollowTheFont()
{
    QFETCH(int, points);
    QFont font = QApplication::font();
    font.setPointSize(points);
    // The ratios worked out here: the average of the 52 letters across, the line down.
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QFont design = font;
    design.setPointSize(8);
    const QFontMetricsF at(font), atDesign(design);
    const double across = std::max(1.0, at.horizontalAdvance(letters) / atDesign.horizontalAdvance(letters));
    const double down = std::max(1.0, at.height() / atDesign.height());
    Sweep sweep(points);
    frmDesktop &desktop = *sweep.desktop;
    // The item window is laid out in pixels (563 x 474 with its help text box), the enemy window in twips
    // (9360 x 6360, 15 to a pixel).
    QVERIFY(desktop.openWindow(QStringLiteral("root|items")));
    QCOMPARE(desktop.window(QStringLiteral("root|items"))->size(),
             QSize(int(std::lround(563 * across)), int(std::lround(474 * down))));
    QVERIFY(desktop.openWindow(QStringLiteral("root|enemies")));
    QWidget *enemies = desktop.window(QStringLiteral("root|enemies"));
    const auto twips = [](int value, double scale) { return int(std::floor((value * scale + 7) / 15)); };
    QCOMPARE(enemies->size(), QSize(twips(9360, across), twips(6360, down)));
    // A control keeps its place in the arrangement: txtHP at (1080, 1200) in its frame.
    QCOMPARE(enemies->findChild<QWidget *>(QStringLiteral("txtHP"))->pos(),
             QPoint(twips(1080, across), twips(1200, down)));
}

void tst_FontSweep::windows_data()
{
    QTest::addColumn<int>("points");
    for (int points : {8, 10, 12, 14})
        QTest::addRow("%d pt", points) << points;
}

void tst_FontSweep::windows()
{
    QFETCH(int, points);
    Sweep sweep(points);
    frmDesktop &desktop = *sweep.desktop;
    QStringList faults = screenFaults(&desktop) + faultsOf(&desktop);
    for (const char *key : {"root|enemies", "root|items", "root|stores", "root|psi", "root|sprites",
                            "tools|spritegroups", "tools|battlesprites"}) {
        QVERIFY2(desktop.openWindow(QLatin1String(key)), key);
        QWidget *window = desktop.window(QLatin1String(key));
        auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        QVERIFY(sub);
        auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("strpMain"));
        for (int tab = 0; tab < (tabs ? tabs->count() : 1); ++tab) {
            if (tabs)
                tabs->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            for (const QString &fault : faultsOf(window) + frameFaults(window))
                faults << QStringLiteral("%1 tab %2: %3").arg(window->objectName()).arg(tab).arg(fault);
        }
        QCoreApplication::processEvents();
        faults << placeFaults(desktop.mdiArea(), sub);
    }
    for (const QString &fault : faultsOf(desktop.navigator()) + frameFaults(desktop.navigator()))
        faults << QStringLiteral("frmMain: ") + fault;
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_FontSweep::dialogs_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("entry"); // the menu entry that opens the dialog
    for (int points : {8, 10, 12, 14}) {
        for (const char *entry :
             {"mnuOpen", "mnuExport", "mnuMakePatch", "mnuApplyPatch", "mnuAbout", "mnuKeyboard"})
            QTest::addRow("%s, %d pt", entry, points) << points << QString::fromLatin1(entry);
    }
}

void tst_FontSweep::dialogs()
{
    QFETCH(int, points);
    QFETCH(QString, entry);
    Sweep sweep(points);
    QStringList faults;
    bool seen = false;
    // The dialog runs its own loop: it is looked at from inside it, then closed.
    QTimer::singleShot(100, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        seen = true;
        faults << screenFaults(dialog) << faultsOf(dialog) << frameFaults(dialog) << fileDialogFaults(dialog);
        dialog->close();
    });
    sweep.desktop->findChild<QAction *>(entry)->trigger();
    QVERIFY(seen);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_FontSweep::largestSpriteFitsItsHolder_data()
{
    windows_data();
}

void tst_FontSweep::largestSpriteFitsItsHolder()
{
    // On a desktop with room, the sprite editor opens large enough to show sprite 18, the
    // largest sprite (8 x 10 tiles), whole: no scroll bar over its picture.
    QFETCH(int, points);
    Sweep sweep(points);
    frmDesktop &desktop = *sweep.desktop;
    QVERIFY(desktop.openWindow(QStringLiteral("root|sprites")));
    QWidget *editor = desktop.window(QStringLiteral("root|sprites"));
    auto *number = editor->findChild<QSpinBox *>(QStringLiteral("udPicker"));
    auto *holder = editor->findChild<QScrollArea *>(QStringLiteral("pctBorder"));
    QVERIFY(number && holder);
    number->setValue(18);
    QCoreApplication::processEvents();
    QCOMPARE(holder->widget()->size(), QSize(256, 320));
    QVERIFY2(!holder->verticalScrollBar()->isVisible() && !holder->horizontalScrollBar()->isVisible(),
             qPrintable(QStringLiteral("the holder's room is %1 x %2")
                            .arg(holder->viewport()->width())
                            .arg(holder->viewport()->height())));
    QVERIFY(QRect(QPoint(0, 0), holder->viewport()->size()).contains(holder->widget()->geometry()));
}

void tst_FontSweep::atScaleTwo()
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR") || qEnvironmentVariableIsSet("QT_FONT_DPI"))
        QSKIP("this run is the one at a scale of its own");
    // The scale is the platform's, taken when the program starts: the sweep again, in a
    // process of its own.
    QProcess again;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    again.setProcessEnvironment(environment);
    again.setProcessChannelMode(QProcess::MergedChannels);
    again.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("windows"), QStringLiteral("dialogs")});
    QVERIFY(again.waitForFinished(300000));
    const QString output = QString::fromLocal8Bit(again.readAll());
    QVERIFY2(again.exitStatus() == QProcess::NormalExit && again.exitCode() == 0, qPrintable(output));
}

void tst_FontSweep::atLargerDesktopFonts_data()
{
    QTest::addColumn<QString>("dpi");
    QTest::newRow("120 dots per inch (a scale of 1.25)") << "120";
    QTest::newRow("144 dots per inch (a scale of 1.5)") << "144";
}

void tst_FontSweep::atLargerDesktopFonts()
{
    // A desktop set to a larger font gives the program a font resolution of its own, and Qt
    // scales every window by it, a fraction of a pixel here and there: the sweep again, in a
    // process that keeps that resolution.
    if (qEnvironmentVariableIsSet("QT_FONT_DPI") || qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        QSKIP("this run is the one at a scale of its own");
    QFETCH(QString, dpi);
    QProcess again;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_FONT_DPI"), dpi);
    again.setProcessEnvironment(environment);
    again.setProcessChannelMode(QProcess::MergedChannels);
    again.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("windows"), QStringLiteral("dialogs"), QStringLiteral("layoutUnitsFollowTheFont")});
    QVERIFY(again.waitForFinished(300000));
    const QString output = QString::fromLocal8Bit(again.readAll());
    QVERIFY2(again.exitStatus() == QProcess::NormalExit && again.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(QLatin1String(" 0 failed")), qPrintable(output));
}

// As QTEST_DESIGN_FONT_MAIN, but a run given a font resolution of its own (QT_FONT_DPI, as
// a desktop set to a larger font gives it) keeps it: fonts of the same points are then
// larger in pixels, and every layout grows with them.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!qEnvironmentVariableIsSet("QT_FONT_DPI"))
        app.setAttribute(Qt::AA_Use96Dpi, true);
    useDesignFont();
    tst_FontSweep tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_fontsweep.moc"
