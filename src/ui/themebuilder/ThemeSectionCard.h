#pragma once

#include <QFrame>
#include <QString>

class QVBoxLayout;

namespace mevo {

// One titled card of a theme's detail: a headline and its content 10 px below, on a rounded
// panel drawn from the palette.
class ThemeSectionCard : public QFrame {
    Q_OBJECT

public:
    explicit ThemeSectionCard(const QString& title, QWidget* parent = nullptr);
    // Where the card's content goes.
    QVBoxLayout* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* content_ = nullptr;
};

}  // namespace mevo
