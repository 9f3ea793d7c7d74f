#pragma once

#include <QWidget>
#include <string>

namespace mevo {

class PhotoFinderView;

// What the database holds for one code, under its photos, while any detail is switched on:
// the guest's address (masked until tapped, with its editor) and the packages printed that
// day with their reprint buttons.
class CodeDetailsRow : public QWidget {
    Q_OBJECT

public:
    CodeDetailsRow(PhotoFinderView& view, std::string code, QWidget* parent = nullptr);

    // Rebuilds the lines when what they show changed.
    void refresh();

private:
    QWidget* emailLine();
    QWidget* packagesLine();

    PhotoFinderView& view_;
    std::string code_;
    std::string shown_;
};

}  // namespace mevo
