// Entry point of the command-line renderer.
int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  return 0;
}
