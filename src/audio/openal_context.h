#pragma once
#include <AL/alc.h>

#include <memory>
#include <string>

namespace velmora {

// An opened output device with one context made current for the whole process (OpenAL has
// one current context per process). Opening may fail: then Active() is false and every other
// call into OpenAL must be skipped.
class TOpenALContext {
 public:
  // An empty name opens the system's default device.
  explicit TOpenALContext(const std::string& deviceName = {});
  ~TOpenALContext();
  TOpenALContext(const TOpenALContext&) = delete;
  TOpenALContext& operator=(const TOpenALContext&) = delete;

  bool Active() const { return FContext != nullptr; }

 private:
  struct TDeviceCloser {
    void operator()(ALCdevice* device) const { alcCloseDevice(device); }
  };
  struct TContextDestroyer {
    void operator()(ALCcontext* context) const;
  };
  std::unique_ptr<ALCdevice, TDeviceCloser> FDevice;
  std::unique_ptr<ALCcontext, TContextDestroyer> FContext;  // destroyed before the device
};

}  // namespace velmora
