int Port() { return 0; }
