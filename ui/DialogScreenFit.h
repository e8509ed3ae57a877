#pragma once

#include <QObject>

class QDialog;

// A dialog larger than the screen it opens on (a large font, a high scale, a small screen)
// is made as large as the screen, and what it holds scrolls inside it, laid out as it was;
// nothing of it lies off the screen and no control is squeezed onto another. Installed once
// on the application, it looks after every dialog shown.
class DialogScreenFit : public QObject
{
public:
    using QObject::QObject;
    static void install();
    // Fits one dialog now (it is shown, or about to be).
    static void fit(QDialog *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
