#pragma once
// Linux: root opens every file whatever its permission bits, through the
// capabilities CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, and the tests run
// as root (CI too). To see a file or folder refused as any other user
// would, a test drops both from the effective set of the calling thread for
// the object's lifetime; the permitted set keeps them, and they come back
// when it goes. Capabilities belong to a thread: the call to be refused
// must run on the thread that made the object.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class WithoutPermissionOverride {
 public:
  WithoutPermissionOverride() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
      dropped[capability / 32].effective &= ~(1u << (capability % 32));
    }
    dropped_ = ::syscall(SYS_capset, &header_, dropped) == 0;
  }
  ~WithoutPermissionOverride() {
    if (dropped_) ::syscall(SYS_capset, &header_, saved_);
  }
  WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
  WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

  // Whether this thread now has neither capability in effect.
  bool in_effect() const {
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct now[2] = {};
    if (::syscall(SYS_capget, &header, now) != 0) return false;
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
      if (now[capability / 32].effective & (1u << (capability % 32))) return false;
    }
    return true;
  }

 private:
  __user_cap_header_struct header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool dropped_ = false;
};
