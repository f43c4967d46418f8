// The label log and the file log: names in the order they were first added,
// with an index beside them so that asking for a name costs the same however
// many names a long game has logged.
#pragma once

#include <initializer_list>
#include <string>
#include <unordered_set>
#include <vector>

namespace qandor {

class NameLog {
 public:
  NameLog() = default;
  NameLog(std::initializer_list<std::string> names) { Assign(std::vector<std::string>(names)); }
  NameLog(std::vector<std::string> names) { Assign(std::move(names)); }  // NOLINT: a log read from its file

  bool Holds(const std::string& name) const { return index_.count(name) != 0; }
  // Adds the name unless the log holds it already.
  void Add(const std::string& name) {
    if (index_.insert(name).second) names_.push_back(name);
  }
  void clear() {
    names_.clear();
    index_.clear();
  }
  const std::vector<std::string>& Names() const { return names_; }
  bool operator==(const std::vector<std::string>& names) const { return names_ == names; }

 private:
  // A log file may name a name twice; the log keeps both, as it read them.
  void Assign(std::vector<std::string> names) {
    names_ = std::move(names);
    index_ = std::unordered_set<std::string>(names_.begin(), names_.end());
  }

  std::vector<std::string> names_;
  std::unordered_set<std::string> index_;
};

}  // namespace qandor
