/* The localized string table a plug-in registers with the host at global set-up. */
#ifndef VXFX_STRINGS_H
#define VXFX_STRINGS_H

#include "vxfx_core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One entry: the text "<prefix><key>=<default text>", then three words the host owns. A table ends
 * with an entry whose text is null, whose first two cache words are all ones and whose third is 0.
 */
typedef struct VXStringEntry {
  const char* text;
  uint64_t cache[3];
} VXStringEntry;

/* Describes one table: its name, its entry count (terminator included), its first entry. */
typedef struct VXStringTableDescriptor {
  const char* tableName;
  uint64_t entryCount;
  VXStringEntry* entries;
  uint64_t reserved;
} VXStringTableDescriptor;

#ifdef __cplusplus
}
#endif

#endif
