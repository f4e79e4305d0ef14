// The one folder scan of both programs: a folder's files that the rules take, depth
// first into its subfolders on the drives the rule accepts. Each folder is opened
// relative to its parent's open folder, so a deep tree costs no more a folder than a
// flat one and paths longer than the system's limit work.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "filelist/folder_listing.h"
#include "platform/filesystem.h"
#include "platform/mounts.h"

namespace jov {

struct FolderScanRules {
  ListingRules listing;
  // Which drive types are scanned below the top folder; empty: fixed disks only. The
  // top folder is the caller's to check.
  std::function<bool(int driveType)> drive;
};

// What the scan hands on; each call may be empty. folder is the folder's path as the
// scan spells it (the top as given), with its "/".
struct FolderScanCalls {
  // A folder's listing, before any of its entries is handed on; what was prepared of
  // it may be taken.
  std::function<void(const std::string& folder, FolderListing& listing)> listed;
  // Each file taken, in the scan's order.
  std::function<void(const std::string& folder, const FolderListing& listing, const FolderListing::Item& file)> file;
  // A folder that could not be opened or read whole (what was read is handed on):
  // the errno.
  std::function<void(const std::string& folder, int code)> failed;
  // After a folder and everything below it: the progress of the scan.
  std::function<void(const std::string& folder)> done;
  // Asked after each folder: true stops the scan there.
  std::function<bool()> stop;
};

// Scans folder, which may be a symbolic link to a folder; the ones below are entered
// only as real folders. Subfolders come where the listing puts them (with byName:
// after the files). On the real file system the folders near the top are read ahead
// by helper threads.
void ScanFolder(FileSystem& fs, const MountTable& mounts, const std::string& folder, const FolderScanRules& rules,
                const FolderScanCalls& calls);

}  // namespace jov
