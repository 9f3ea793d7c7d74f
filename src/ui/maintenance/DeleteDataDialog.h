#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace mevo {

// The typed confirmation before every recorded job, order, event and session is deleted:
// "Delete Everything" is enabled only for exactly "DELETE"; Escape cancels. Accepted means
// confirmed.
class DeleteDataDialog : public QDialog {
    Q_OBJECT

public:
    explicit DeleteDataDialog(QWidget* parent = nullptr);

    QLineEdit* confirmation() const { return confirmation_; }
    QPushButton* deleteButton() const { return delete_; }

private:
    QLineEdit* confirmation_ = nullptr;
    QPushButton* delete_ = nullptr;
};

}  // namespace mevo
