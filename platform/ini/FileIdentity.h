#pragma once

#include <sys/stat.h>

// What makes a file usable by the same users as another one: owner, group,
// mode and extended attributes (access-control lists are some).

// Gives the file open as To the owner, group, mode and every extended
// attribute of the file open as From, whose status is Old, and takes away
// the attributes From lacks; false when one of them cannot be given.
bool TakeIdentity(int To, int From, const struct stat& Old);

// Gives an undo copy open as To the group, the extended attributes and the
// read and write bits of the file open as From, so that whoever may write
// that file may read, empty or replace the copy. The group and the
// attributes are given where this user may; false when the bits cannot be.
bool ShareLikeFile(int To, int From, const struct stat& Old);
