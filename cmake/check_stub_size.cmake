# cmake -DSTUB=FILE -DLIMIT=BYTES -P check_stub_size.cmake: fails when the
# stub is larger than LIMIT bytes.
file(SIZE "${STUB}" size)
if(size GREATER LIMIT)
  message(FATAL_ERROR "${STUB}: ${size} bytes, over the ${LIMIT} an installer's stub may take")
endif()
message(STATUS "${STUB}: ${size} bytes (at most ${LIMIT})")
