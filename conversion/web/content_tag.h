// The strong ETag of a representation, computed from its bytes as they pass: equal bytes give
// equal tags on every system and in every run.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace web {

class ContentTag {
 public:
  ContentTag();
  ~ContentTag();
  ContentTag(const ContentTag&) = delete;
  ContentTag& operator=(const ContentTag&) = delete;

  void Add(const unsigned char* data, size_t size);

  // The tag as HTTP sends it: 32 hex digits in double quotes.
  std::string Quoted() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace web
