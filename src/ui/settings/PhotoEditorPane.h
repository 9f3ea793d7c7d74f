#pragma once

#include <QScrollArea>

#include "ui/settings/SettingsPaneApi.h"

namespace mevo {

// Which tools the kiosks' photo editor offers: shift and zoom, rotation, auto-enhance and
// whether auto-enhance starts applied. Fleet fields: Save stores them, the push sends them.
class PhotoEditorPane : public QScrollArea {
    Q_OBJECT

public:
    explicit PhotoEditorPane(const SettingsPaneContext& context, QWidget* parent = nullptr);
};

}  // namespace mevo
