/*
 * Joins the program's name and the build's version macro into one literal.
 */
#include "pc/version.hpp"

namespace pc {

const char* program_version() { return "Zelbrock " ZELBROCK_VERSION; }

}  // namespace pc
