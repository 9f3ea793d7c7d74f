#pragma once

#include <QScrollArea>

#include "ui/settings/SettingsPaneApi.h"

namespace mevo {

// The kiosks' contact screen: which details guests are asked for, which are required, whether
// the e-mail address is typed twice and whether the marketing opt-in starts checked. Fleet
// fields: Save stores them, the push sends them.
class CustomerFlowPane : public QScrollArea {
    Q_OBJECT

public:
    explicit CustomerFlowPane(const SettingsPaneContext& context, QWidget* parent = nullptr);
};

}  // namespace mevo
