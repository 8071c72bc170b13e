int Page() { return 0; }
