#pragma once

namespace mevo::testing {

// While it lives, file permissions bind the calling thread even when the process runs as
// root: the thread's effective set loses the two capabilities that let root read and write
// past permissions (they stay permitted and come back at the end). A test of an unreadable
// file then fails the same way for every user. Capabilities are per thread on Linux, so only
// work done on the calling thread is bound.
class PermissionsBindThisThread {
public:
    PermissionsBindThisThread();
    ~PermissionsBindThisThread();
    PermissionsBindThisThread(const PermissionsBindThisThread&) = delete;
    PermissionsBindThisThread& operator=(const PermissionsBindThisThread&) = delete;

    // False when the capabilities could not be read or dropped.
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
    bool restore_ = false;
    unsigned effective_ = 0;  // the first word of the effective set, as it was
};

}  // namespace mevo::testing
