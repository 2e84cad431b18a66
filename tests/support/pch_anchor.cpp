// The program the test programs' precompiled headers are built for: built
// as they are (a program without optimisation), so that every test program
// can use the same headers. Never run.
int main()
{
    return 0;
}
