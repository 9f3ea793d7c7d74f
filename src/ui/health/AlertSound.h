#pragma once

namespace mevo {

// The sound staff hear when a kiosk goes down. Tests count the calls.
class AlertSound {
public:
    virtual ~AlertSound() = default;
    virtual void play() = 0;
};

// The desktop's own alert sound; nothing where the desktop has none.
class SystemAlertSound final : public AlertSound {
public:
    void play() override;
};

}  // namespace mevo
