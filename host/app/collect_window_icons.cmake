# Copies the window icons the content build has made into one folder of their own (created even
# when none exist yet), so the packed icon tree holds only them and a missing image is no error.
file(MAKE_DIRECTORY ${OUT})
file(GLOB stale ${OUT}/*)
if(stale)
  file(REMOVE ${stale})
endif()
foreach(size 16 32 48 64 128 256)
  if(EXISTS ${GEN}/icons/window-${size}.png)
    file(COPY ${GEN}/icons/window-${size}.png DESTINATION ${OUT})
  endif()
endforeach()
file(TOUCH ${OUT}.stamp)
