#pragma once
// Where what a scan lists must lie. A folder of the volume may hold links to anywhere; what the
// catalogue and the language scan list (and what removing it then removes) stays on the volume,
// or in the home folder for the user's own folders: a link that leads out of them is not
// followed, and an entry that resolves out of them is not listed.

#include <string>
#include <vector>

class AMScanBound {
  public:
    /// The bound of what is found under the searched folder at `folder`: the volume root when
    /// the path lies on it, the home folder when it lies in it (either, when both), else the
    /// folder itself; each resolved once, now. A bound of nothing when none can be resolved.
    static AMScanBound forFolder(const std::string& folder);

    /// Whether the absolute, canonical `path` lies inside the bound (component by component).
    bool contains(const std::string& path) const;

  private:
    std::vector<std::string> roots_;  // canonical
};
