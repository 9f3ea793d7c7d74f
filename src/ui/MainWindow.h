#pragma once

#include <QMainWindow>

namespace mevo {

// The staff window. For now a placeholder with the product name; the sidebar and detail
// views arrive with the application shell.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

}  // namespace mevo
