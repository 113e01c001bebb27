#include "conversion/web/content_tag.h"

#include <cstdio>

// xxHash's header alone, inlined: the Windows builds, which Debian has no xxHash library for,
// compute the same tags.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace web {

// XXH3 in 128 bits: a changed file never keeps its tag by chance, at the speed of a copy.
struct ContentTag::State {
  XXH3_state_t hash;
};

ContentTag::ContentTag() : m_state(new State) { XXH3_128bits_reset(&m_state->hash); }

ContentTag::~ContentTag() = default;

void ContentTag::Add(const unsigned char* data, size_t size) {
  XXH3_128bits_update(&m_state->hash, data, size);
}

std::string ContentTag::Quoted() const {
  const XXH128_hash_t value = XXH3_128bits_digest(&m_state->hash);
  char text[35];
  std::snprintf(text, sizeof text, "\"%016llx%016llx\"",
                static_cast<unsigned long long>(value.high64),
                static_cast<unsigned long long>(value.low64));
  return text;
}

}  // namespace web
