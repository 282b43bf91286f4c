// Each spelling of an include that the compiler still opens.
#include "sid/chip.h"
#include <vector>
%:include "../engine/digraph.h"
#/**/include "../engine/comment_in_directive.h"
/* a comment before the directive */ #include "../engine/comment_before.h"
#inc\
lude "../engine/spliced.h"
#include "tables.inl"
// Not opened again (<cstdint> in chip.h opened it), judged all the same.
#include <stdint.h>
