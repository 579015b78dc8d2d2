#pragma once
// A UI event (a button's click, a toggle's value change): a list of handlers
// called in the order they were added. Screens wire a control by removing
// every handler first and then adding their one.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace snapfit {

template <class... Args>
class UiEvent final {
 public:
  using Handler = std::function<void(Args...)>;

  void AddListener(Handler handler) {
    if (handler) handlers_.push_back(std::move(handler));
  }
  void RemoveAllListeners() { handlers_.clear(); }
  size_t listenerCount() const { return handlers_.size(); }

  // Calls every handler once. A handler may rewire the event while it runs;
  // the handlers called are the ones attached when the call began.
  void Invoke(Args... args) const {
    const std::vector<Handler> now = handlers_;
    for (const Handler& h : now) h(args...);
  }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace snapfit
