#pragma once
// Multicast event. Subscribe by callable (keep the token) or by (object, member).
// Raising with no subscribers does nothing; subscribing or unsubscribing while the
// event is being raised is safe (a callback added during a raise is called from the
// next raise on; one removed during a raise is not called any more).
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace Engine {

using EventToken = uint64_t;

template <class... Args>
class Event {
 public:
  EventToken Subscribe(std::function<void(Args...)> fn) { return Add(std::move(fn), nullptr, {}); }

  template <class C>
  void Subscribe(C* object, void (C::*method)(Args...)) {
    Unsubscribe(object, method);  // an (object, member) pair is registered once
    Add([object, method](Args... a) { (object->*method)(a...); }, object, KeyOf(method));
  }
  template <class C>
  void Unsubscribe(C* object, void (C::*method)(Args...)) {
    auto key = KeyOf(method);
    for (auto* list : {&subs_, &pending_})
      for (auto& s : *list)
        if (s.live && s.object == object && s.key == key) Drop(s);
  }
  void Unsubscribe(EventToken token) {
    for (auto* list : {&subs_, &pending_})
      for (auto& s : *list)
        if (s.live && s.token == token) Drop(s);
  }
  // Removes every subscription of one object (what a destroyed listener needs).
  void UnsubscribeAll(const void* object) {
    for (auto* list : {&subs_, &pending_})
      for (auto& s : *list)
        if (s.live && s.object == object) Drop(s);
  }
  void Clear() {
    for (auto* list : {&subs_, &pending_})
      for (auto& s : *list) Drop(s);
  }

  void Raise(Args... args) {
    ++raising_;
    // subs_ does not grow during a raise (new ones wait in pending_), so the
    // callable being run is never moved under its own feet.
    for (size_t i = 0; i < subs_.size(); ++i)
      if (subs_[i].live) subs_[i].fn(args...);
    if (--raising_ == 0) Compact();
  }
  void operator()(Args... args) { Raise(args...); }

  size_t subscriberCount() const {
    size_t c = 0;
    for (auto* list : {&subs_, &pending_})
      for (auto& s : *list) c += s.live;
    return c;
  }
  bool empty() const { return subscriberCount() == 0; }

 private:
  using Key = std::array<unsigned char, 2 * sizeof(void*)>;
  struct Sub {
    std::function<void(Args...)> fn;
    const void* object;
    Key key;
    EventToken token;
    bool live;
  };
  template <class M>
  static Key KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(Key), "member pointer too large");
    Key k{};
    std::memcpy(k.data(), &method, sizeof(M));
    return k;
  }
  EventToken Add(std::function<void(Args...)> fn, const void* object, Key key) {
    EventToken t = ++nextToken_;
    (raising_ > 0 ? pending_ : subs_).push_back({std::move(fn), object, key, t, true});
    return t;
  }
  void Drop(Sub& s) {
    if (!s.live) return;
    s.live = false;
    ++dead_;
    if (raising_ == 0) Compact();
  }
  void Compact() {
    if (dead_ > 0) std::erase_if(subs_, [](const Sub& s) { return !s.live; });
    dead_ = 0;
    for (auto& s : pending_)
      if (s.live) subs_.push_back(std::move(s));
    pending_.clear();
  }
  std::vector<Sub> subs_;
  std::vector<Sub> pending_;
  EventToken nextToken_ = 0;
  int raising_ = 0;
  int dead_ = 0;
};

}  // namespace Engine
