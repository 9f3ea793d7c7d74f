#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace mevo {

// A value made by its first reader, once, whichever thread that is; later readers get the
// same value. For what a start would otherwise pay for eagerly (locale and zone data, a
// library's set-up) though a headless server at rest may never use it.
template <typename T>
class Lazy {
public:
    explicit Lazy(std::function<T()> make) : make_(std::move(make)) {}
    Lazy(const Lazy&) = delete;
    Lazy& operator=(const Lazy&) = delete;

    const T& get() const {
        std::call_once(once_, [this] {
            value_.emplace(make_());
            make_ = nullptr;  // what it captured is not needed any more
        });
        return *value_;
    }
    T& get() { return const_cast<T&>(std::as_const(*this).get()); }

private:
    mutable std::once_flag once_;
    mutable std::function<T()> make_;
    mutable std::optional<T> value_;
};

}  // namespace mevo
