#pragma once

#include <string>

// Removes the temporary files Folder/Prefix<six letters or digits> that a
// writer killed before it put them in place left behind: those older than a
// minute that no writer holds open.
void RemoveLeftovers(const std::string& Folder, const std::string& Prefix);
