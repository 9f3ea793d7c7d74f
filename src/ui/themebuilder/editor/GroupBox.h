#pragma once

#include <QFrame>
#include <QString>

class QVBoxLayout;

namespace mevo {

// The titled card every editor section stands in: a headline, then the content 10 px apart,
// 16 px inside a rounded panel tinted faintly with the secondary text colour.
class GroupBox : public QFrame {
    Q_OBJECT

public:
    explicit GroupBox(const QString& title, QWidget* parent = nullptr);
    QVBoxLayout* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* content_ = nullptr;
};

}  // namespace mevo
