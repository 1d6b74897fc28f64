/*
 * Gives the program its C library calls by passing them on to the virtual PC's DOS functions, and
 * keeps no state of its own. Number texts are made by one shared digit routine, both parsers share
 * the skipping of blanks and sign, and formatted output is built as finished text before it goes
 * to the PC. Memory and files come from the PC, so blocks and FILE pointers must go back through
 * these same functions.
 */
#include "machine/runtime.hpp"

#include <cstdarg>
#include <cstring>
#include <string>

#include "pc/dos.hpp"
#include "pc/dos_file.hpp"

namespace zelbrock {

int kbhit() { return pc::dos_kbhit() ? 1 : 0; }
int getch() { return pc::dos_getch(); }

int rand() { return pc::dos_rand(); }
void srand(unsigned seed) { pc::dos_srand(seed); }
int32_t time(int32_t* out) {
  int32_t now = int32_t(pc::dos_time());
  if (out) *out = now;
  return now;
}

void* malloc(std::size_t size) { return pc::dos_malloc(size); }
void free(void* block) { pc::dos_free(block); }
bool malloc_would_succeed(std::size_t size) { return pc::dos_malloc_would_succeed(size); }
// The malloc called here is this namespace's, so the copy must be released with this namespace's
// free().
char* strdup(const char* text) {
  std::size_t n = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(malloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

namespace {
// Digits come out lowest first and are then copied backwards: 30 in radix 16 yields 'e', '1' and
// so "1e". The loop runs at least once, which gives "0" for zero. The longest case, 32 digits in
// radix 2, fits in `digits`.
char* unsigned_to_text(uint32_t value, bool negative, char* buffer, int radix) {
  if (radix < 2 || radix > 36) radix = 10;
  char digits[40];
  int n = 0;
  do {
    int d = int(value % uint32_t(radix));
    digits[n++] = char(d < 10 ? '0' + d : 'a' + d - 10);
    value /= uint32_t(radix);
  } while (value != 0);
  char* out = buffer;
  if (negative) *out++ = '-';
  while (n > 0) *out++ = digits[--n];
  *out = '\0';
  return buffer;
}
}  // namespace

char* itoa(int16_t value, char* buffer, int radix) {
  // A negative value has a sign only in base 10, as the library does.
  if (radix == 10 && value < 0) return unsigned_to_text(uint32_t(-int32_t(value)), true, buffer, 10);
  // Narrowed to 16 bits before widening, so -1 in radix 16 gives "ffff" and not eight digits.
  return unsigned_to_text(uint16_t(value), false, buffer, radix);
}

char* ltoa(int32_t value, char* buffer, int radix) {
  // Negating as unsigned avoids signed overflow: -2147483648 becomes 2147483648, which an int32_t
  // cannot hold.
  if (radix == 10 && value < 0)
    return unsigned_to_text(uint32_t(0) - uint32_t(value), true, buffer, 10);
  return unsigned_to_text(uint32_t(value), false, buffer, radix);
}

char* ultoa(uint32_t value, char* buffer, int radix) {
  return unsigned_to_text(value, false, buffer, radix);
}

namespace {
const char* skip_to_digits(const char* text, bool& negative) {
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\v' ||
         *text == '\f')
    ++text;
  negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  return text;
}
}  // namespace

int32_t atol(const char* text) {
  bool negative;
  text = skip_to_digits(text, negative);
  uint32_t v = 0;
  for (; *text >= '0' && *text <= '9'; ++text) v = v * 10u + uint32_t(*text - '0');
  return int32_t(negative ? 0u - v : v);
}

uint32_t atoul(const char* text) {
  bool negative;
  text = skip_to_digits(text, negative);
  uint64_t v = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    v = v * 10 + uint64_t(*text - '0');
    // Clamping at every digit keeps v * 10 + 9 well inside 64 bits, however long the text is.
    if (v > 0xFFFFFFFFull) v = 0xFFFFFFFFull;
  }
  // A minus sign saturates at the low end: "-5" gives 0.
  return negative ? 0 : uint32_t(v);
}

int printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char text[1024];
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // Passed through "%s" so that a percent sign in the finished text is not formatted a second
  // time.
  pc::dos_printf("%s", text);
  return n;
}

FILE* fopen(const char* name, const char* mode) { return pc::dos_fopen(name, mode); }
int fclose(FILE* file) { return pc::dos_fclose(file); }
int fgetc(FILE* file) { return pc::dos_fgetc(file); }
int fputc(int c, FILE* file) { return pc::dos_fputc(c, file); }
char* fgets(char* buffer, int limit, FILE* file) { return pc::dos_fgets(buffer, limit, file); }
int fputs(const char* text, FILE* file) { return pc::dos_fputs(text, file); }
int fprintf(FILE* file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Measuring the length uses up one argument list, and the formatting pass needs an untouched
  // one.
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(n < 0 ? 0 : std::size_t(n), '\0');
  // The extra byte is the terminator, which the string keeps beyond its size.
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  if (n < 0 || pc::dos_fputs(text.c_str(), file) == EOF) return -1;
  return n;
}
std::size_t fread(void* buffer, std::size_t size, std::size_t count, FILE* file) {
  return pc::dos_fread(buffer, size, count, file);
}
std::size_t fwrite(const void* buffer, std::size_t size, std::size_t count, FILE* file) {
  return pc::dos_fwrite(buffer, size, count, file);
}
int feof(FILE* file) { return pc::dos_feof(file) ? 1 : 0; }
int ferror(FILE* file) { return pc::dos_ferror(file) ? 1 : 0; }
int fflush(FILE* file) { return pc::dos_fflush(file); }
int rename(const char* from, const char* to) { return pc::dos_rename(from, to); }
int remove(const char* name) { return pc::dos_remove(name); }
int lock(FILE* file, int32_t offset, int32_t length) {
  return pc::dos_lock(file, uint32_t(offset), uint32_t(length));
}
int unlock(FILE* file, int32_t offset, int32_t length) {
  return pc::dos_unlock(file, uint32_t(offset), uint32_t(length));
}

}  // namespace zelbrock
