// Linked into every GL test program (ka_test_program): no library of the
// process is ever unloaded. SDL unloads the GL library with the last OpenGL
// window and Mesa then unloads its driver: the blocks the driver keeps in
// its own globals would lose their last pointer, and the leak check at exit
// would report them with frames in libraries no longer mapped, which no
// suppression can name. Kept loaded, what the driver keeps stays its own,
// and what it really loses is named (tests/support/lsan-mesa.supp).
extern "C" int dlclose(void*)
{
    return 0;
}
