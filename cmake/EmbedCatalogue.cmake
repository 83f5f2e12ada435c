# Writes a compiled message catalogue (.mo) as a C++ source that defines it as
# a byte array, so the program carries its translations inside itself.
#
#   cmake -DMO=<file.mo> -DCPP=<file.cpp> -DSYMBOL=<identifier>
#         -DDOMAIN=<text domain> -DLANGUAGE=<code> -P EmbedCatalogue.cmake
foreach(variable MO CPP SYMBOL DOMAIN LANGUAGE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "EmbedCatalogue.cmake needs -D${variable}=...")
  endif()
endforeach()

file(READ "${MO}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
if(size EQUAL 0)
  message(FATAL_ERROR "${MO} is empty")
endif()
# Sixteen bytes a line.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")

file(WRITE "${CPP}.tmp"
"// Generated from ${MO} by cmake/EmbedCatalogue.cmake: do not edit.
#include \"EmbeddedCatalogues.h\"

namespace
{
const unsigned char Data[${size}] = {
    ${bytes}
};
} // namespace

extern const EmbeddedCatalogue ${SYMBOL}{\"${DOMAIN}\", \"${LANGUAGE}\", Data, sizeof Data};
")
file(RENAME "${CPP}.tmp" "${CPP}")
