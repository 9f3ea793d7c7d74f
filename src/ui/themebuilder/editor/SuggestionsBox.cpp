/*
 * Lists what validateTheme() finds in the draft, one row per finding, and hides itself when there
 * is none. A change to the draft or to the display name being typed runs refresh(), which adjusts
 * the number of rows and then rewrites each from its finding. addRow() builds empty rows and
 * returns pointers to their labels; the widgets themselves belong to the box.
 */
#include "ui/themebuilder/editor/SuggestionsBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "models/ThemeColors.h"
#include "models/themebuilder/LookSectionRows.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {
namespace {

constexpr int kSymbolColumn = 18;

QLabel* plainLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

SuggestionsBox::SuggestionsBox(ThemeBuilderEditor& editor, QWidget* parent)
    : GroupBox(translatedTitle("Suggestions"), parent), editor_(editor) {
    setObjectName("SuggestionsBox");
    auto& model = editor_.model();
    connect(&model, &ThemeBuilderViewModel::draftChanged, this, &SuggestionsBox::refresh);
    // validateTheme() takes the display name as a separate argument, so its signal is needed
    // alongside the draft's.
    connect(&model, &ThemeBuilderViewModel::displayNameDraftChanged, this, &SuggestionsBox::refresh);
    refresh();
}

SuggestionsBox::Row SuggestionsBox::addRow() {
    auto* row = new QWidget(this);
    row->setObjectName("findingRow");
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* symbol = plainLabel(row, "findingSymbol");
    symbol->setFixedWidth(kSymbolColumn);
    symbol->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    line->addWidget(symbol, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* word = plainLabel(row, "findingWord");
    QFont small = word->font();
    // Sizes are scaled from the label's own font: at 12 pt the word gets 9 pt and the message 11.4
    // pt.
    small.setPointSizeF(small.pointSizeF() * 0.75);
    word->setFont(small);
    texts->addWidget(word);
    auto* message = plainLabel(row, "findingMessage");
    QFont callout = message->font();
    callout.setPointSizeF(callout.pointSizeF() * 0.95);
    message->setFont(callout);
    message->setWordWrap(true);
    texts->addWidget(message);
    line->addLayout(texts, 1);
    content()->addWidget(row);
    return {row, symbol, word, message};
}

void SuggestionsBox::refresh() {
    const auto& model = editor_.model();
    const auto notes = validateTheme(model.draft(), model.displayNameDraft());
    // Rows are dropped from the end and the rest reused: going from three findings to one removes
    // two rows.
    while (rows_.size() > notes.size()) {
        // Later: the box may be drawing it.
        rows_.back().row->hide();
        // deleteLater() leaves the widget in place until the event loop runs, so the new name
        // keeps it from being found as a findingRow until then.
        rows_.back().row->setObjectName("removedRow");
        rows_.back().row->deleteLater();
        rows_.pop_back();
    }
    while (rows_.size() < notes.size()) rows_.push_back(addRow());
    for (std::size_t index = 0; index < notes.size(); ++index) {
        const auto& note = notes[index];
        const auto mark = themebuilder::findingMark(note.severity);
        const QColor tint = toneColor(mark.tone, palette());
        // A reused row may have shown another finding, so all its visible parts are set again,
        // colours included.
        const Row& row = rows_[index];
        row.symbol->setPixmap(tintedSymbol(mark.symbol, tint, 14));
        row.word->setText(translatedTitle(mark.word));
        setTone(*row.word, mark.tone);
        row.message->setText(QString::fromStdString(note.message));
        row.row->setProperty("severity", static_cast<int>(note.severity));
    }
    setVisible(!notes.empty());
}

QWidget* suggestionsBox(ThemeBuilderEditor& editor, QWidget* parent) { return new SuggestionsBox(editor, parent); }

}  // namespace mevo
