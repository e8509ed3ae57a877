// How long painting takes on the largest sprite (18, 8 x 10 tiles, 256 x 320 on screen),
// through the whole input path: a mouse event on the window, hit-tested to the picture,
// the pixel set, and the picture repainted.
#include "sprites/PictureBox.h"
#include "sprites/clsSprite.h"
#include "sprites/frmSpriteEd.h"
#include "sprites/mdSprite.h"
#include "tests/fixtures/TestRom.h"

#include <QSpinBox>
#include <QtTest>
#include <memory>

// Counts the repaints of the picture, to be sure each move is measured with its repaint.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

class BenchOxwing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void paintMove();
    void dragOf200Moves();
    void fullDrawingOfTheLargestSprite();

private:
    // Window coordinates of the screen pixel (x, y) of the picture.
    QPoint onPicture(int x, int y) const { return m_picture->mapTo(m_window.get(), QPoint(x, y)); }

    std::unique_ptr<TestRom> m_rom;
    std::unique_ptr<frmSpriteEd> m_window;
    PictureBox *m_picture = nullptr;
    PaintCounter m_counter;
    int m_step = 0;
};

void BenchOxwing::initTestCase()
{
    FillSprites();
    m_rom = std::make_unique<TestRom>();
    m_window = std::make_unique<frmSpriteEd>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->findChild<QSpinBox *>(QStringLiteral("udPicker"))->setValue(18);
    m_picture = m_window->findChild<PictureBox *>(QStringLiteral("pctMain"));
    QCOMPARE(m_picture->size(), QSize(256, 320));
    m_picture->installEventFilter(&m_counter);
    QTest::mouseClick(m_window->findChild<PictureBox *>(QStringLiteral("pctColors(9)")), Qt::LeftButton, {},
                      QPoint(4, 4));
}

void BenchOxwing::cleanupTestCase()
{
    m_window.reset();
    m_rom.reset();
}

void BenchOxwing::paintMove()
{
    QWindow *window = m_window->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, onPicture(2, 2));
    const int paintsBefore = m_counter.paints, stepsBefore = m_step;
    QBENCHMARK
    {
        // A new sprite pixel each time, over the part of the sprite the holder shows.
        const int x = m_step % 64, y = (m_step / 64) % 60;
        ++m_step;
        QTest::mouseMove(window, onPicture(x * 4 + 1, y * 4 + 1));
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, onPicture(2, 2));
    QVERIFY(m_counter.paints - paintsBefore >= m_step - stepsBefore);
    QVERIFY(m_rom->messages().texts.isEmpty());
}

void BenchOxwing::dragOf200Moves()
{
    QWindow *window = m_window->windowHandle();
    QBENCHMARK
    {
        QTest::mousePress(window, Qt::LeftButton, {}, onPicture(1, 1));
        for (int i = 0; i < 200; ++i)
            QTest::mouseMove(window, onPicture(1 + i, 1 + i));
        QTest::mouseRelease(window, Qt::LeftButton, {}, onPicture(200, 200));
    }
    // The drag really painted: the diagonal is colour 9.
    QCOMPARE(int(m_window->sprite().GetPix(25, 25)), 9);
}

void BenchOxwing::fullDrawingOfTheLargestSprite()
{
    // For comparison: redrawing all 5120 pixels and repainting the picture, which a paint
    // move avoids.
    QWidget holder;
    holder.resize(300, 360);
    auto *picture = new PictureBox(&holder);
    holder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&holder));
    clsSprite sprite(picture);
    QVERIFY(sprite.Initialize(8, 10, 2, Sprites[18].address));
    QBENCHMARK
    {
        sprite.DrawSprite();
        QCoreApplication::processEvents();
    }
}

QTEST_MAIN(BenchOxwing)
#include "bench_oxwing.moc"
