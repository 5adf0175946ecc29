/*
 * Owns sound samples in one list and finds them by a linear search on name or by position.
 */
#include "scene/sound_library.h"

namespace velmora {

TSoundSample& TSoundLibrary::Add(const std::string& name, const std::string& fileName) {
  auto sample = std::make_unique<TSoundSample>();
  sample->Name = name;
  sample->FileName = fileName;
  FSamples.push_back(std::move(sample));
  return *FSamples.back();
}

TSoundSample* TSoundLibrary::Find(const std::string& name) const {
  // Add does not refuse a name already in use; the sample added first is found.
  for (const auto& s : FSamples) {
    if (s->Name == name) return s.get();
  }
  return nullptr;
}

TSoundSample* TSoundLibrary::Samples(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FSamples[index].get();
}

}  // namespace velmora
