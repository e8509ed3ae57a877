// The pictures are compiled into the resource "assets" (see CMakeLists.txt); this unit
// only gives the static library something to hold them.
