#pragma once
// For tests only: a store's records and totals set to any state directly, as no log would in a
// few lines. The program changes a store through its named calls alone.

#include <cstddef>

#include "model/activity_store.h"

namespace tallix {

class ActivityStoreEditor {
 public:
  explicit ActivityStoreEditor(ActivityStore& store) : store_(store) {}
  ActivityTotals& Totals() { return store_.totals_; }
  NodeRecord& Node(int slot) { return store_.nodes_[static_cast<std::size_t>(slot)]; }
  ConferenceRecord& Conference(int position) {
    return store_.conferences_[static_cast<std::size_t>(position)];
  }
  void SetDayDate(DayNumber day) { store_.SetDayDate(day); }

 private:
  ActivityStore& store_;
};

}  // namespace tallix
