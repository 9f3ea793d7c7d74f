#include "ui/MainWindow.h"

#include <QLabel>

#include "platform/Version.h"

namespace mevo {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("MainWindow");
    setWindowTitle(kProductName);
    auto* placeholder = new QLabel(QString("%1 %2").arg(kProductName, kVersion), this);
    placeholder->setObjectName("placeholderLabel");
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setTextFormat(Qt::PlainText);
    setCentralWidget(placeholder);
    resize(960, 640);
}

}  // namespace mevo
