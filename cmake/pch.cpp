// Compiled only to make the shared precompiled headers; nothing runs it.
int main()
{
    return 0;
}
