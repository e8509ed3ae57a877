#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A filled square with a thin black outline that carries a short tag text (the colour
// index the square stands for).
class ShapeSquare : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)
    Q_PROPERTY(QString tag READ tag WRITE setTag)

public:
    explicit ShapeSquare(QWidget *parent = nullptr);

    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor &color);
    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill = Qt::white;
    QString m_tag;
};
