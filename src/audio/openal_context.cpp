/*
 * Opens a device and a context on it, keeping the context only if it could be made current.
 */
#include "audio/openal_context.h"

namespace velmora {

void TOpenALContext::TContextDestroyer::operator()(ALCcontext* context) const {
  // OpenAL refuses to destroy a context that is still current, so it is released first.
  if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
}

TOpenALContext::TOpenALContext(const std::string& deviceName)
    : FDevice(alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str())) {
  if (!FDevice) return;
  FContext.reset(alcCreateContext(FDevice.get(), nullptr));
  if (FContext && alcMakeContextCurrent(FContext.get()) != ALC_TRUE) FContext.reset();
}

TOpenALContext::~TOpenALContext() = default;

}  // namespace velmora
