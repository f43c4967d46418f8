// State of the resource archives: archive folders, registrations and caches.
// The archive work extends this struct.
#pragma once

namespace qandor {

struct ArchiveState {
  int archivesInUse = 0;  // `qna` was given
};

}  // namespace qandor
