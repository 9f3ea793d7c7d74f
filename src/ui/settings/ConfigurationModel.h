#pragma once

#include <QObject>
#include <QString>
#include <utility>

#include "state/ConfigurationInitialState.h"

namespace mevo {

// The settings window's editable copy of the settings: the field set loaded when the window
// was built, changed by the panes and written back by Save. Every change goes through set(),
// which emits fieldChanged with the field's name, so two controls bound to one field agree.
// UI thread only.
class ConfigurationModel : public QObject {
    Q_OBJECT

public:
    using Fields = ConfigurationInitialState;

    explicit ConfigurationModel(Fields fields, QObject* parent = nullptr) : QObject(parent), fields_(std::move(fields)) {}

    const Fields& fields() const { return fields_; }

    // Sets one field (`name` is its member's name: "serverPort"); a value equal to the held
    // one changes nothing and emits nothing.
    template <typename T, typename Value>
    void set(const char* name, T Fields::*member, Value&& value) {
        if (fields_.*member == value) return;
        fields_.*member = std::forward<Value>(value);
        Q_EMIT fieldChanged(QString::fromLatin1(name));
    }

Q_SIGNALS:
    void fieldChanged(const QString& name);

private:
    Fields fields_;
};

}  // namespace mevo
