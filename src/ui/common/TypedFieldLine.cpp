/*
 * Attaches a live check to a line edit and shows the refusal beneath it. The result is kept on the
 * field itself, as a property and its accessible description, which isRefused and refusedLines
 * read back later without running the check again.
 */
#include "ui/common/TypedFieldLine.h"

#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>

#include "ui/common/ToneColors.h"

namespace mevo {

namespace {

constexpr const char* kRefusedProperty = "refused";

void mark(QLineEdit& field, QLabel& line, const std::optional<std::string>& refusal) {
    const bool refused = refusal.has_value();
    field.setProperty(kRefusedProperty, refused);
    // Back to the inherited colours first, so a second refusal does not tint twice.
    field.setPalette(QPalette());
    if (refused) {
        QPalette palette = field.palette();
        const QColor base = palette.color(QPalette::Base);
        const QColor red = toneColor(TextTone::red, palette);
        // Four parts base to one part red: white (255, 255, 255) with the tone's (217, 52, 43)
        // gives (247, 214, 212), light enough to keep dark text readable.
        const auto blend = [](int from, int to) { return (from * 4 + to) / 5; };
        palette.setColor(QPalette::Base,
                         QColor(blend(base.red(), red.red()), blend(base.green(), red.green()), blend(base.blue(), red.blue())));
        field.setPalette(palette);
    }
    const QString text = refused ? QString::fromStdString(*refusal) : QString();
    field.setAccessibleDescription(text);
    line.setText(text);
    line.setVisible(refused);
}

}  // namespace

QWidget* withRefusalLine(QLineEdit* field, FieldCheck check, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    field->setParent(holder);
    column->addWidget(field);
    auto* line = new QLabel(holder);
    // The field needs its object name before this call; "price" gives "priceRefusal", and a later
    // rename does not reach the line.
    line->setObjectName(field->objectName() + "Refusal");
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    setTone(*line, TextTone::red);
    line->hide();
    column->addWidget(line);
    // The check has to be callable, since an empty std::function throws when called. Field and
    // line share the holder as parent, so the captured pointers go together.
    const auto recheck = [field, line, check = std::move(check)] {
        mark(*field, *line, check(field->text().toStdString()));
    };
    QObject::connect(field, &QLineEdit::textChanged, line, recheck);
    // textChanged reports only later edits, so the text already in the field is checked here.
    recheck();
    return holder;
}

bool isRefused(const QLineEdit* field) { return field && field->property(kRefusedProperty).toBool(); }

QString refusedLines(std::initializer_list<const QLineEdit*> fields) {
    QStringList lines;
    for (const auto* field : fields) {
        // Null fields count as accepted and are skipped; the rest keep the order of the arguments.
        if (isRefused(field)) lines << field->accessibleDescription();
    }
    return lines.join(QStringLiteral("; "));
}

}  // namespace mevo
